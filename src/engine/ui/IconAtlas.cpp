/*
 * Draws the UI icons from formulas into one shared texture and hands them out as named sprites. An
 * entry in Icons() pairs a name with a function that calls Painter::Fill once per coloured layer;
 * Fill turns the shape's signed distance into pixel coverage and blends it over the layers below.
 * The constructor gives each entry a cell by its index, paints the cells in parallel, then makes
 * the sprites. PaintOne runs a single entry into a texture of its own, without building the atlas.
 */
#include "engine/ui/IconAtlas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace kw::engine {

namespace {

// Shapes are signed distances in cell units: the cell spans -1..1 on both axes, y up;
// negative inside. One pixel is 1/64 of a unit.
using V = Vector2;
using Sdf = std::function<float(V)>;
constexpr float kPixel = 2.0f / IconAtlas::kCell;

float Dot(V a, V b) { return a.x * b.x + a.y * b.y; }
float Len(V a) { return std::sqrt(Dot(a, a)); }

float Circle(V p, V c, float r) { return Len(p - c) - r; }
// The band reaches halfWidth to both sides of r: r = 0.62 with halfWidth 0.09 covers 0.53 to 0.71.
float Ring(V p, V c, float r, float halfWidth) { return std::fabs(Len(p - c) - r) - halfWidth; }
// `half` is the outer size with the rounding included: the box is shrunk by `round`, then grown
// back by it. For half 0.97 and round 0.35, the point (0.97, 0) gives q.x = 0.35 and a distance of
// 0, exactly on the edge.
float Box(V p, V c, V half, float round) {
  V q{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
  V outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - round;
}
float Segment(V p, V a, V b, float r) {
  V pa = p - a, ba = b - a;
  // Clamping h to the ends gives round caps that reach r beyond a and b. The two points must
  // differ, or this divides by zero.
  float h = Mathf::Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Len(pa - ba * h) - r;
}
// Any simple polygon.
float Polygon(V p, const std::vector<V>& v) {
  // Distances stay squared until the return, so one square root serves all edges.
  float d = Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    V e = v[j] - v[i], w = p - v[i];
    V b = w - e * Mathf::Clamp01(Dot(w, e) / Dot(e, e));
    d = std::min(d, Dot(b, b));
    // The sign flips for each edge that crosses the horizontal line through p on one side of it;
    // an odd number of flips means inside. Pairing >= with < makes a vertex exactly on that line
    // count once, and testing both cases lets the points run in either direction.
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// The smaller distance joins two shapes. The icons below use the same algebra directly:
// std::max(a, b) keeps the overlap, and std::max(a, -b) cuts b out of a.
float Union(float a, float b) { return std::min(a, b); }

// Paints into one cell of the atlas, blending each shape over what is there.
class Painter {
 public:
  // The cell position is its top-left texel in the texture, not a column and row. The texture is
  // held by reference and must outlive the painter.
  Painter(Texture& tex, int cellX, int cellY) : tex_(tex), x0_(cellX), y0_(cellY) {}

  // Later calls cover earlier ones, so an icon's layers go from back to front. The shape runs once
  // per pixel, 16384 times for a 128-pixel cell, so whatever a lambda builds inside itself is
  // rebuilt that often.
  void Fill(const Sdf& shape, Color c) {
    const int n = IconAtlas::kCell;
    for (int py = 0; py < n; ++py) {
      for (int px = 0; px < n; ++px) {
        // Samples at the pixel's centre and turns y over, since texture rows run downwards: px =
        // 0, py = 0 becomes about (-0.992, 0.992).
        V p{(static_cast<float>(px) + 0.5f) * kPixel - 1.0f, 1.0f - (static_cast<float>(py) + 0.5f) * kPixel};
        // Coverage of the pixel by the edge: one pixel of soft ramp.
        float a = Mathf::Clamp01(0.5f - shape(p) / kPixel) * c.a;
        // A pixel centred on the edge has coverage 0.5; one half a pixel or more outside has 0 and
        // is left untouched.
        if (a <= 0) continue;
        Blend(x0_ + px, y0_ + py, c, a);
      }
    }
  }

 private:
  // Source-over blending for straight alpha. The mixed colour is divided by the resulting alpha,
  // so a soft edge keeps its full colour: white at a = 0.5 over an empty pixel stores white with
  // alpha 0.5, not grey. The old alpha is read before any channel is written, since each mix needs
  // it.
  void Blend(int x, int y, Color c, float a) {
    uint8_t* px = &tex_.pixels[(static_cast<size_t>(y) * static_cast<size_t>(tex_.width) + static_cast<size_t>(x)) * 4];
    float da = px[3] / 255.0f;
    float outA = a + da * (1 - a);
    auto mix = [&](float src, uint8_t dst) {
      float v = outA > 0 ? (src * a + dst / 255.0f * da * (1 - a)) / outA : 0.0f;
      return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f));
    };
    px[0] = mix(c.r, px[0]);
    px[1] = mix(c.g, px[1]);
    px[2] = mix(c.b, px[2]);
    px[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(outA) * 255.0f));
  }
  Texture& tex_;
  int x0_, y0_;
};

const Color kWhite = Color::White();
const Color kInk{0.12f, 0.12f, 0.14f, 1};
const Color kGold{1.0f, 0.8f, 0.2f, 1};
const Color kDarkGold{0.78f, 0.55f, 0.1f, 1};
const Color kMetal{0.62f, 0.64f, 0.68f, 1};
const Color kMetalDark{0.28f, 0.29f, 0.32f, 1};

void Speaker(Painter& p) {
  // The magnet box and the cone overlap, so no seam shows between them. Subtracting 0.02 from the
  // polygon's distance grows it by that much and rounds its corners, a step many icons below
  // repeat.
  p.Fill([](V q) {
    return Union(Box(q, {-0.52f, 0}, {0.16f, 0.22f}, 0.04f),
                 Polygon(q, {{-0.4f, 0.22f}, {-0.06f, 0.56f}, {-0.06f, -0.56f}, {-0.4f, -0.22f}}) - 0.02f);
  }, kWhite);
}

void Pedal(Painter& p, V half, float round, const std::vector<std::pair<V, V>>& ridges) {
  // A dark plate 0.05 larger on each side, left showing as a rim once the metal face covers its
  // middle. With half sizes up to 0.86 the rim ends at 0.91, still inside the cell.
  p.Fill([=](V q) { return Box(q, {0, 0}, {half.x + 0.05f, half.y + 0.05f}, round + 0.05f); }, kMetalDark);
  p.Fill([=](V q) { return Box(q, {0, 0}, half, round); }, kMetal);
  p.Fill([=](V q) {
    // Starts far outside, so the first ridge replaces it; an empty list would paint nothing.
    float d = 1e9f;
    for (auto& r : ridges) d = Union(d, Segment(q, r.first, r.second, 0.045f));
    return d;
  }, kMetalDark);
}

// Must be painted before the letter on it, because the dark disc would cover anything already
// there.
void Badge(Painter& p) {
  p.Fill([](V q) { return Circle(q, {0, 0}, 0.92f); }, kInk);
  p.Fill([](V q) { return Ring(q, {0, 0}, 0.8f, 0.035f); }, kWhite);
}

// A box whose left corners round by rl and right corners by rr (exact distance).
float SideRoundBox(V p, V c, V half, float rl, float rr) {
  V d = p - c;
  // The formula is Box's, with the radius picked by the half of the box the point lies in.
  float r = d.x > 0 ? rr : rl;
  V q{std::fabs(d.x) - half.x + r, std::fabs(d.y) - half.y + r};
  V outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return std::min(std::max(q.x, q.y), 0.0f) + Len(outside) - r;
}

// The outline of a D, or of an R's top: square on the left, round on the right.
float Bowl(V q, V c, V half) { return std::fabs(SideRoundBox(q, c, half, 0.02f, std::min(half.x, half.y))) - 0.085f; }

struct Icon {
  const char* name;
  // Runs on several threads at once for different icons, so it may draw through its own Painter
  // but must not change shared state.
  std::function<void(Painter&)> paint;
};

// The index in this list is the icon's cell in the atlas: adding at the end leaves the existing
// cells in place, while inserting moves the later ones. Names must be unique, since lookups stop
// at the first match.
const std::vector<Icon>& Icons() {
  static const std::vector<Icon> icons = {
      {"white", [](Painter& p) { p.Fill([](V) { return -2.0f; }, kWhite); }},
      {"circle", [](Painter& p) { p.Fill([](V q) { return Circle(q, {0, 0}, 0.97f); }, kWhite); }},
      {"rounded_panel", [](Painter& p) { p.Fill([](V q) { return Box(q, {0, 0}, {0.97f, 0.97f}, 0.35f); }, kWhite); }},
      {"lock",
       [](Painter& p) {
         p.Fill([](V q) {
           // The ring is kept only above y = 0.12, where the straight legs take over at the same x
           // = ±0.36 and the same thickness.
           float arch = std::max(Ring(q, {0, 0.12f}, 0.36f, 0.085f), 0.12f - q.y);
           float legs = Union(Segment(q, {-0.36f, 0.12f}, {-0.36f, -0.1f}, 0.085f),
                              Segment(q, {0.36f, 0.12f}, {0.36f, -0.1f}, 0.085f));
           return Union(arch, legs);
         }, Color{0.82f, 0.84f, 0.88f, 1});
         // Painted after the shackle to hide its ends: the legs run down to -0.1 and the body's
         // top is at 0.08.
         p.Fill([](V q) { return Box(q, {0, -0.38f}, {0.62f, 0.46f}, 0.12f); }, kGold);
         p.Fill([](V q) {
           return Union(Circle(q, {0, -0.28f}, 0.13f), Box(q, {0, -0.5f}, {0.055f, 0.2f}, 0.03f));
         }, Color{0.35f, 0.22f, 0.05f, 1});
       }},
      {"coin",
       [](Painter& p) {
         p.Fill([](V q) { return Circle(q, {0, 0}, 0.88f); }, kDarkGold);
         p.Fill([](V q) { return Circle(q, {0, 0}, 0.74f); }, kGold);
         p.Fill([](V q) { return Ring(q, {0, 0}, 0.62f, 0.03f); }, kDarkGold);
         p.Fill([](V q) {
           std::vector<V> star;
           for (int i = 0; i < 10; ++i) {
             // Ten corners 36 degrees apart, the first pointing straight up; alternating the outer
             // and inner radius makes five points.
             float a = Mathf::PI * 0.5f + static_cast<float>(i) * Mathf::PI / 5.0f;
             float r = i % 2 == 0 ? 0.42f : 0.17f;
             star.push_back({r * std::cos(a), r * std::sin(a)});
           }
           return Polygon(q, star);
         }, Color{0.88f, 0.64f, 0.12f, 1});
         // A highlight on the rim, kept where x - y < 0.2: the upper left at (-0.57, 0.57) gives
         // -1.34 and stays, the lower right gives 0.94 and is cut.
         p.Fill([](V q) { return std::max(Ring(q, {0, 0}, 0.81f, 0.025f), q.x - q.y - 0.2f); },
                Color{1, 0.95f, 0.7f, 0.8f});
       }},
      {"sound_on",
       [](Painter& p) {
         Speaker(p);
         p.Fill([](V q) {
           // Keeps the waves inside a right-angled wedge opening to the right from the rings' own
           // centre. The factor 1/√2 turns the difference into a true distance, so the cut edges
           // get the same one-pixel ramp as the rest.
           float wedge = (std::fabs(q.y) - (q.x + 0.02f)) * 0.7071f;
           float waves = Union(Ring(q, {-0.02f, 0}, 0.34f, 0.065f), Ring(q, {-0.02f, 0}, 0.64f, 0.065f));
           return std::max(waves, wedge);
         }, kWhite);
       }},
      {"sound_off",
       [](Painter& p) {
         Speaker(p);
         p.Fill([](V q) {
           return Union(Segment(q, {0.18f, 0.3f}, {0.76f, -0.3f}, 0.075f),
                        Segment(q, {0.18f, -0.3f}, {0.76f, 0.3f}, 0.075f));
         }, kWhite);
       }},
      {"gas_pedal",
       [](Painter& p) {
         std::vector<std::pair<V, V>> ridges;
         for (int i = 0; i < 6; ++i) {
           // Six ridges from -0.6 to 0.6, evenly spaced about the pedal's centre.
           float y = -0.6f + 0.24f * static_cast<float>(i);
           ridges.push_back({{-0.22f, y}, {0.22f, y}});
         }
         Pedal(p, {0.4f, 0.86f}, 0.18f, ridges);
       }},
      {"brake_pedal",
       [](Painter& p) {
         Pedal(p, {0.86f, 0.5f}, 0.2f,
               {{{-0.62f, -0.25f}, {0.62f, -0.25f}}, {{-0.62f, 0}, {0.62f, 0}}, {{-0.62f, 0.25f}, {0.62f, 0.25f}}});
       }},
      {"arrow_left",
       [](Painter& p) {
         p.Fill([](V q) {
           // The 0.04 growth moves the tip from -0.76 to -0.8. The points are those of arrow_right
           // with x negated, so a change to one needs the same change in the other.
           return Polygon(q, {{0.7f, 0.18f}, {-0.1f, 0.18f}, {-0.1f, 0.52f}, {-0.76f, 0}, {-0.1f, -0.52f},
                              {-0.1f, -0.18f}, {0.7f, -0.18f}}) - 0.04f;
         }, kWhite);
       }},
      {"arrow_right",
       [](Painter& p) {
         p.Fill([](V q) {
           return Polygon(q, {{-0.7f, 0.18f}, {0.1f, 0.18f}, {0.1f, 0.52f}, {0.76f, 0}, {0.1f, -0.52f},
                              {0.1f, -0.18f}, {-0.7f, -0.18f}}) - 0.04f;
         }, kWhite);
       }},
      {"steering_wheel",
       [](Painter& p) {
         // AppIcon reads only the alpha of this cell, so changing this silhouette also changes the
         // application icon.
         p.Fill([](V q) {
           float rim = Ring(q, {0, 0}, 0.76f, 0.13f);
           float hub = Circle(q, {0, 0}, 0.22f);
           float spokes = Union(Union(Segment(q, {0, 0}, {-0.72f, 0.06f}, 0.085f),
                                      Segment(q, {0, 0}, {0.72f, 0.06f}, 0.085f)),
                                Segment(q, {0, 0}, {0, -0.72f}, 0.085f));
           return Union(Union(rim, hub), spokes);
         }, kWhite);
         // Lies on the opaque hub, so it changes colour but not alpha and does not show in the
         // application icon.
         p.Fill([](V q) { return Circle(q, {0, 0}, 0.1f); }, Color{0.55f, 0.56f, 0.6f, 1});
       }},
      {"gear_forward",
       [](Painter& p) {
         Badge(p);
         p.Fill([](V q) { return Bowl(q, {0.02f, 0}, {0.38f, 0.46f}); }, kWhite);
       }},
      {"gear_reverse",
       [](Painter& p) {
         Badge(p);
         p.Fill([](V q) {
           float stem = Segment(q, {-0.3f, -0.46f}, {-0.3f, 0.46f}, 0.085f);
           // The bowl's left side falls on the stem at x = -0.3 (-0.06 - 0.24), and its top on the
           // stem's end at 0.46 (0.2 + 0.26).
           float bowl = Bowl(q, {-0.06f, 0.2f}, {0.24f, 0.26f});
           // Starts on the bowl's lower edge, 0.2 - 0.26 = -0.06, so the strokes join without a
           // gap.
           float leg = Segment(q, {-0.02f, -0.06f}, {0.3f, -0.46f}, 0.085f);
           return Union(Union(stem, bowl), leg);
         }, kWhite);
       }},
      {"warning",
       [](Painter& p) {
         // Built once and captured by value: the lambdas keep their own copies, and the list is
         // not rebuilt for each pixel.
         const std::vector<V> tri = {{0, 0.8f}, {-0.88f, -0.7f}, {0.88f, -0.7f}};
         p.Fill([tri](V q) { return Polygon(q, tri) - 0.07f; }, kInk);
         // The dark triangle is grown by 0.07 and this one shrunk by 0.06, which leaves a border
         // 0.13 wide.
         p.Fill([tri](V q) { return Polygon(q, tri) + 0.06f; }, Color{1.0f, 0.78f, 0.1f, 1});
         p.Fill([](V q) {
           return Union(Segment(q, {0, 0.32f}, {0, -0.2f}, 0.085f), Circle(q, {0, -0.44f}, 0.095f));
         }, kInk);
       }},
      // Level screens: pause, resume, restart, main menu, settings, a chosen option.
      {"pause",
       [](Painter& p) {
         p.Fill([](V q) { return Union(Box(q, {-0.26f, 0}, {0.14f, 0.6f}, 0.05f), Box(q, {0.26f, 0}, {0.14f, 0.6f}, 0.05f)); },
                kWhite);
       }},
      {"play",
       [](Painter& p) {
         p.Fill([](V q) { return Polygon(q, {{-0.42f, 0.62f}, {0.62f, 0}, {-0.42f, -0.62f}}) - 0.05f; }, kWhite);
       }},
      {"restart",
       [](Painter& p) {
         p.Fill([](V q) {
           // A ring open at its top-left quarter, an arrow head on its left end.
           float ring = std::max(Ring(q, {0, 0}, 0.52f, 0.1f), -std::max(q.x, -q.y));
           // The base sits on y = 0, where the ring was cut, centred on the ring's radius: -0.8 to
           // -0.24 has its middle at -0.52.
           float head = Polygon(q, {{-0.8f, 0.0f}, {-0.24f, 0.0f}, {-0.52f, 0.36f}});
           return Union(ring, head);
         }, kWhite);
       }},
      {"home",
       [](Painter& p) {
         p.Fill([](V q) {
           float roof = Polygon(q, {{0, 0.72f}, {-0.74f, 0.04f}, {0.74f, 0.04f}}) - 0.03f;
           float walls = Box(q, {0, -0.32f}, {0.5f, 0.38f}, 0.04f);
           float door = Box(q, {0, -0.44f}, {0.14f, 0.28f}, 0.03f);
           // The door is a hole, so whatever is behind the icon shows through. It reaches down to
           // -0.72, past the walls' bottom at -0.7, which leaves no sill under it.
           return std::max(Union(roof, walls), -door);
         }, kWhite);
       }},
      {"settings",
       [](Painter& p) {
         p.Fill([](V q) {
           float teeth = 1e9f;
           for (int i = 0; i < 8; ++i) {
             float a = static_cast<float>(i) * Mathf::PI / 4.0f;
             V c{0.6f * std::cos(a), 0.6f * std::sin(a)};
             // Eight circles centred on the body's edge, 45 degrees apart; the outer half of each
             // stands out as a tooth, up to 0.75 from the centre.
             teeth = Union(teeth, Circle(q, c, 0.15f));
           }
           float body = Union(Circle(q, {0, 0}, 0.6f), teeth);
           return std::max(body, -Circle(q, {0, 0}, 0.24f));
         }, kWhite);
       }},
      {"ring", [](Painter& p) { p.Fill([](V q) { return Ring(q, {0, 0}, 0.62f, 0.09f); }, kWhite); }},
      {"check",
       [](Painter& p) {
         p.Fill([](V q) {
           return Union(Segment(q, {-0.6f, 0.02f}, {-0.16f, -0.44f}, 0.11f), Segment(q, {-0.16f, -0.44f}, {0.64f, 0.5f}, 0.11f));
         }, kWhite);
       }},
      // Menu icons.
      {"music",
       [](Painter& p) {
         p.Fill([](V q) {
           float heads = Union(Circle(q, {-0.42f, -0.5f}, 0.2f), Circle(q, {0.42f, -0.36f}, 0.2f));
           float stems = Union(Segment(q, {-0.25f, -0.48f}, {-0.25f, 0.6f}, 0.06f),
                               Segment(q, {0.59f, -0.34f}, {0.59f, 0.74f}, 0.06f));
           // The beam's sides match the stems' outer edges, -0.25 - 0.06 = -0.31 and 0.59 + 0.06 =
           // 0.65, so moving a stem means moving these corners too.
           float beam = Polygon(q, {{-0.31f, 0.46f}, {0.65f, 0.6f}, {0.65f, 0.84f}, {-0.31f, 0.7f}});
           return Union(Union(heads, stems), beam);
         }, kWhite);
       }},
      {"share",
       [](Painter& p) {
         p.Fill([](V q) {
           V a{0.45f, 0.52f}, b{-0.45f, 0}, c{0.45f, -0.52f};
           float dots = Union(Union(Circle(q, a, 0.22f), Circle(q, b, 0.22f)), Circle(q, c, 0.22f));
           return Union(dots, Union(Segment(q, a, b, 0.07f), Segment(q, b, c, 0.07f)));
         }, kWhite);
       }},
      {"star",
       [](Painter& p) {
         p.Fill([](V q) {
           std::vector<V> star;
           for (int i = 0; i < 10; ++i) {
             float a = Mathf::PI * 0.5f + static_cast<float>(i) * Mathf::PI / 5.0f;
             float r = i % 2 == 0 ? 0.88f : 0.38f;
             // Lowered by 0.05 because a five-pointed star reaches further up (0.88) than down
             // (about 0.71) from its centre.
             star.push_back({r * std::cos(a), r * std::sin(a) - 0.05f});
           }
           return Polygon(q, star) - 0.03f;
         }, kWhite);
       }},
      {"shield",
       [](Painter& p) {
         p.Fill([](V q) {
           // Taking the absolute distance turns the filled polygon into a line along its edge,
           // 0.08 to either side.
           float outline = std::fabs(Polygon(q, {{0, 0.82f}, {0.68f, 0.56f}, {0.62f, -0.12f}, {0, -0.84f},
                                                 {-0.62f, -0.12f}, {-0.68f, 0.56f}})) - 0.08f;
           float tick = Union(Segment(q, {-0.26f, 0.02f}, {-0.06f, -0.2f}, 0.09f),
                              Segment(q, {-0.06f, -0.2f}, {0.3f, 0.28f}, 0.09f));
           return Union(outline, tick);
         }, kWhite);
       }},
      {"close",
       [](Painter& p) {
         p.Fill([](V q) {
           return Union(Segment(q, {-0.52f, -0.52f}, {0.52f, 0.52f}, 0.12f),
                        Segment(q, {-0.52f, 0.52f}, {0.52f, -0.52f}, 0.12f));
         }, kWhite);
       }},
      {"video",
       [](Painter& p) {
         p.Fill([](V q) {
           float body = Box(q, {-0.16f, 0}, {0.52f, 0.4f}, 0.12f);
           float lens = Polygon(q, {{0.3f, 0}, {0.84f, 0.36f}, {0.84f, -0.36f}}) - 0.03f;
           return std::max(Union(body, lens), -Polygon(q, {{-0.32f, 0.2f}, {-0.32f, -0.2f}, {0.04f, 0}}));
         }, kWhite);
       }},
      {"camera",
       [](Painter& p) {
         p.Fill([](V q) {
           float body = Box(q, {0, -0.08f}, {0.8f, 0.5f}, 0.14f);
           float hump = Box(q, {-0.18f, 0.46f}, {0.3f, 0.14f}, 0.06f);
           float lens = Ring(q, {0, -0.08f}, 0.3f, 0.09f);
           // Cuts out a disc of radius 0.42 except where the lens ring lies. The ring spans 0.21
           // to 0.39, so it stands free with a thin gap around it and an open middle.
           return std::max(Union(body, hump), -std::max(Circle(q, {0, -0.08f}, 0.42f), -lens));
         }, kWhite);
       }},
      {"more",
       [](Painter& p) {
         p.Fill([](V q) {
           float d = 1e9f;
           for (float x : {-0.36f, 0.36f})
             for (float y : {-0.36f, 0.36f}) d = Union(d, Box(q, {x, y}, {0.26f, 0.26f}, 0.08f));
           return d;
         }, kWhite);
       }},
      {"car",
       [](Painter& p) {
         p.Fill([](V q) {
           float body = Box(q, {0, -0.06f}, {0.84f, 0.22f}, 0.12f);
           float cabin = Polygon(q, {{-0.5f, 0.12f}, {-0.26f, 0.5f}, {0.3f, 0.5f}, {0.56f, 0.12f}}) - 0.04f;
           float wells = Union(Circle(q, {-0.46f, -0.3f}, 0.27f), Circle(q, {0.46f, -0.3f}, 0.27f));
           float wheels = Union(Circle(q, {-0.46f, -0.3f}, 0.19f), Circle(q, {0.46f, -0.3f}, 0.19f));
           float window = Polygon(q, {{-0.36f, 0.16f}, {-0.2f, 0.4f}, {0.24f, 0.4f}, {0.4f, 0.16f}});
           // The wheels join after the wells are cut, or the cut would remove them too. Radii of
           // 0.27 and 0.19 leave a gap of 0.08 around each wheel.
           return Union(std::max(std::max(Union(body, cabin), -wells), -window), wheels);
         }, kWhite);
       }},
      {"facebook",
       [](Painter& p) {
         p.Fill([](V q) {
           float stem = Segment(q, {0.02f, -0.8f}, {0.02f, 0.4f}, 0.13f);
           // Only the ring's upper-left quarter is kept. It meets the stem at x = 0.38 - 0.36 =
           // 0.02 and the tip at y = 0.4 + 0.36 = 0.76.
           float arc = std::max(Ring(q, {0.38f, 0.4f}, 0.36f, 0.13f), std::max(0.4f - q.y, q.x - 0.38f));
           float tip = Segment(q, {0.38f, 0.76f}, {0.56f, 0.76f}, 0.13f);
           float bar = Segment(q, {-0.3f, 0.16f}, {0.42f, 0.16f}, 0.11f);
           return Union(Union(stem, arc), Union(tip, bar));
         }, kWhite);
       }},
      {"instagram",
       [](Painter& p) {
         p.Fill([](V q) {
           float frame = std::fabs(Box(q, {0, 0}, {0.7f, 0.7f}, 0.28f)) - 0.085f;
           return Union(Union(frame, Ring(q, {0, 0}, 0.3f, 0.085f)), Circle(q, {0.4f, 0.4f}, 0.08f));
         }, kWhite);
       }},
      {"twitter",
       [](Painter& p) {
         p.Fill([](V q) {
           float body = Union(Circle(q, {-0.02f, -0.12f}, 0.42f), Circle(q, {0.34f, 0.26f}, 0.24f));
           float beak = Polygon(q, {{0.52f, 0.36f}, {0.86f, 0.36f}, {0.54f, 0.16f}});
           float tail = Polygon(q, {{-0.3f, -0.3f}, {-0.86f, 0.06f}, {-0.36f, 0.2f}});
           float wing = Polygon(q, {{-0.3f, 0.1f}, {-0.62f, 0.62f}, {0.1f, 0.2f}});
           // The eye is cut last, from the joined shape, so no other part can fill it again.
           return std::max(Union(Union(body, beak), Union(tail, wing)), -Circle(q, {0.4f, 0.32f}, 0.06f));
         }, kWhite);
       }},
  };
  return icons;
}

}  // namespace

IconAtlas::IconAtlas() {
  const auto& icons = Icons();
  // Rounds up, so a partly filled last row still gets its space.
  const int rows = (static_cast<int>(icons.size()) + kColumns - 1) / kColumns;
  texture_ = std::make_shared<Texture>(kColumns * kPitch, rows * kPitch);
  auto origin = [](size_t i) {
    // Fills row by row; the gutter moves a cell in from the corner of its pitch square.
    return std::pair{static_cast<int>(i) % kColumns * kPitch + kGutter, static_cast<int>(i) / kColumns * kPitch + kGutter};
  };
  // Cells do not overlap: they are painted side by side on the machine's cores (tens of
  // milliseconds on one), except in the browser, whose threads come from a small pool.
  std::atomic<size_t> next{0};
  // The atomic counter gives each index to one thread only, and a thread that finishes early takes
  // the next, so slow icons do not hold up a fixed share.
  auto paint = [&] {
    for (size_t i = next++; i < icons.size(); i = next++) {
      auto [cx, cy] = origin(i);
      Painter painter(*texture_, cx, cy);
      icons[i].paint(painter);
    }
  };
#ifdef __EMSCRIPTEN__
  paint();
#else
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, meaning
  // no helpers. Eight cores give seven helpers, as this thread paints too.
  std::vector<std::thread> helpers(std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1);
  for (auto& t : helpers) t = std::thread(paint);
  paint();
  // The helpers use `next`, `paint` and the texture by reference, so they must finish before the
  // constructor goes on. Destroying a thread that was not joined would also end the program.
  for (auto& t : helpers) t.join();
#endif
  for (size_t i = 0; i < icons.size(); ++i) {
    auto [cx, cy] = origin(i);
    auto s = std::make_shared<Sprite>();
    s->name = icons[i].name;
    s->texture = texture_;
    s->x = cx;
    s->y = cy;
    s->w = s->h = kCell;
    // The plain square is drawn from inside its cell, so filtering never reaches the
    // transparent neighbours and its edges stay hard.
    if (s->name == "white") {
      // Two texels off each side: a 128-texel cell gives a 124-texel sprite.
      s->x += 2;
      s->y += 2;
      s->w = s->h = kCell - 4;
    }
    sprites_.push_back(std::move(s));
  }
  // Raised by hand, not through MarkRowsEdited, so TakeEditedRows reports that the whole image
  // must be sent.
  ++texture_->version;
}

// Returns one cell of RGBA rows from the top, without a gutter, or an empty vector after logging
// an error when the name is unknown.
std::vector<uint8_t> IconAtlas::PaintOne(std::string_view name) {
  for (const Icon& icon : Icons()) {
    if (icon.name != name) continue;
    Texture cell(kCell, kCell);
    Painter painter(cell, 0, 0);
    icon.paint(painter);
    // `pixels` is a member, which a plain return would copy; the texture is about to go, so its
    // buffer can be taken.
    return std::move(cell.pixels);
  }
  Log::Error("Icon atlas has no sprite named {0}.", name);
  return {};
}

// The first call paints the whole atlas and returns only when that is done; later calls return the
// same object. C++ makes this initialisation happen once even if threads race for it.
const IconAtlas& IconAtlas::Shared() {
  static const IconAtlas atlas;
  return atlas;
}

// Searches the list from the front on each call, so a caller that needs a sprite often should keep
// the pointer. An unknown name is logged and gives null, which the caller must handle. The sprite
// shares ownership of the atlas texture.
SpritePtr IconAtlas::Get(std::string_view name) const {
  for (auto& s : sprites_)
    if (s->name == name) return s;
  Log::Error("Icon atlas has no sprite named {0}.", name);
  return nullptr;
}

}  // namespace kw::engine
