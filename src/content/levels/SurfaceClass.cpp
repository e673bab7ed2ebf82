#include "content/levels/SurfaceClass.h"

namespace kw::content::levels {

namespace {

struct ClassEntry {
  std::string_view name;
  uint8_t r, g, b;  // channel levels: 0, 1 (half) or 2 (full)
};
// In the order of SurfaceClass.
constexpr ClassEntry kClasses[kSurfaceClasses] = {
    {"ground", 0, 0, 2},     {"surroundings", 0, 2, 2}, {"route", 2, 2, 2},  {"cone", 2, 0, 0},
    {"post", 2, 2, 0},       {"wall", 0, 2, 0},         {"block", 2, 0, 2},  {"barrel", 0, 1, 2},
    {"tyre", 1, 0, 0},       {"car", 1, 0, 2},          {"hazard", 2, 1, 0}, {"finish", 0, 2, 1},
    {"finish-mark", 1, 2, 0}, {"prop", 2, 1, 2},
};

// A channel's level, or -1 between levels (an edge blended with its neighbour). The
// middle band is wide: an sRGB framebuffer shows half as 188, a linear one as 128.
int Level(int v) {
  if (v < 48) return 0;
  if (v > 235) return 2;
  if (v > 100 && v < 210) return 1;
  return -1;
}

}  // namespace

std::string_view SurfaceClassName(SurfaceClass c) { return kClasses[static_cast<int>(c)].name; }

Color SurfaceClassColor(SurfaceClass c) {
  const ClassEntry& e = kClasses[static_cast<int>(c)];
  return {e.r * 0.5f, e.g * 0.5f, e.b * 0.5f, 1};
}

std::optional<SurfaceClass> SurfaceClassAt(int r, int g, int b) {
  int lr = Level(r), lg = Level(g), lb = Level(b);
  if (lr < 0 || lg < 0 || lb < 0) return std::nullopt;
  for (int i = 0; i < kSurfaceClasses; ++i)
    if (kClasses[i].r == lr && kClasses[i].g == lg && kClasses[i].b == lb) return static_cast<SurfaceClass>(i);
  return std::nullopt;
}

std::optional<SurfaceClass> SurfaceClassOf(const Object& o) {
  if (auto* m = o.GetComponentInParent<SurfaceClassMark>()) return m->value;
  return std::nullopt;
}

}  // namespace kw::content::levels
