#include "tools/autopilot/Path.h"

#include <cmath>
#include <numbers>

namespace kw::tools {

void Path::Arc(float radius, float degrees, int direction) {
  float angle = std::fabs(degrees) * std::numbers::pi_v<float> / 180.0f;
  // Reversing turns the heading the other way for the same steering.
  float sign = (degrees < 0 ? -1.0f : 1.0f) * static_cast<float>(direction);
  Add({radius * angle, sign / radius, direction});
}

Pose2 Path::Advance(Pose2 from, const Segment& seg, float distance) {
  float sf = distance * static_cast<float>(seg.direction);  // signed, along the car's forward
  Pose2 p = from;
  if (std::fabs(seg.curvature) < 1e-6f) {
    p.x += std::sin(from.heading) * sf;
    p.z += std::cos(from.heading) * sf;
    return p;
  }
  float k = seg.curvature;
  p.heading = from.heading + k * sf;
  p.x = from.x + (std::cos(from.heading) - std::cos(p.heading)) / k;
  p.z = from.z + (std::sin(p.heading) - std::sin(from.heading)) / k;
  return p;
}

Pose2 Path::End() const {
  Pose2 p = start_;
  for (const Segment& s : segments_) p = Advance(p, s, s.length);
  return p;
}

float Path::Length() const {
  float l = 0;
  for (const Segment& s : segments_) l += s.length;
  return l;
}

int Path::Groups() const {
  int g = 0;
  for (size_t i = 0; i < segments_.size(); ++i)
    if (i == 0 || segments_[i].direction != segments_[i - 1].direction) ++g;
  return g;
}

int Path::GroupDirection(int group) const {
  int g = -1;
  for (size_t i = 0; i < segments_.size(); ++i) {
    if (i == 0 || segments_[i].direction != segments_[i - 1].direction) ++g;
    if (g == group) return segments_[i].direction;
  }
  return 1;
}

std::vector<PathSample> Path::Sample(float spacing) const {
  std::vector<PathSample> out;
  Pose2 p = start_;
  int group = 0;
  float s = 0;
  out.push_back({p, 0, 0});
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Segment& seg = segments_[i];
    if (i > 0 && seg.direction != segments_[i - 1].direction) {
      ++group;
      s = 0;
      out.push_back({p, group, 0});
    }
    int n = std::max(1, static_cast<int>(std::ceil(seg.length / spacing)));
    for (int k = 1; k <= n; ++k) out.push_back({Advance(p, seg, seg.length * k / n), group, s + seg.length * k / n});
    p = Advance(p, seg, seg.length);
    s += seg.length;
  }
  return out;
}

}  // namespace kw::tools
