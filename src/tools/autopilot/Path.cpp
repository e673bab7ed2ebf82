/*
 * Builds a drive from straights and arcs, works out poses along it and converts it to and from
 * course text. Everything geometric rests on Advance, which moves a pose along one segment in
 * closed form; End and Sample chain it from the start pose. A group is a run of segments in one
 * direction, and Groups, GroupDirection and Sample number groups alike from 0. CourseText and
 * PathOfCourse must agree on signs, units and the initial direction.
 */
#include "tools/autopilot/Path.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace kw::tools {

void Path::Arc(float radius, float degrees, int direction) {
  float angle = std::fabs(degrees) * std::numbers::pi_v<float> / 180.0f;
  // Reversing turns the heading the other way for the same steering.
  float sign = (degrees < 0 ? -1.0f : 1.0f) * static_cast<float>(direction);
  // `degrees` ends up as the change of heading in both directions. Arc(5, 90, -1) stores length
  // 7.854 and curvature -0.2; Advance multiplies that by -7.854 and turns +90 degrees. The radius
  // must be above 0.
  Add({radius * angle, sign / radius, direction});
}

Pose2 Path::Advance(Pose2 from, const Segment& seg, float distance) {
  float sf = distance * static_cast<float>(seg.direction);  // signed, along the car's forward
  Pose2 p = from;
  // The arc formula divides by the curvature, so nearly straight segments are handled apart.
  if (std::fabs(seg.curvature) < 1e-6f) {
    p.x += std::sin(from.heading) * sf;
    p.z += std::cos(from.heading) * sf;
    return p;
  }
  float k = seg.curvature;
  p.heading = from.heading + k * sf;
  // The exact integral of the heading along the arc. From the origin at heading 0, curvature 0.2
  // over 7.854 m gives heading 1.571, x = (1 - 0) / 0.2 = 5 and z = 5.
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

// Forward, forward, reverse makes two groups; an empty path has none.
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
  // A group number outside the path counts as forward.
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
      // The pose at a change of direction appears twice, as the end of one group and as the start
      // of the next, where s begins again at 0.
      out.push_back({p, group, 0});
    }
    // `spacing` is an upper limit and must be above 0: 1 m at 0.3 gives 4 steps of 0.25 m. Even a
    // very short segment yields its end.
    int n = std::max(1, static_cast<int>(std::ceil(seg.length / spacing)));
    for (int k = 1; k <= n; ++k) out.push_back({Advance(p, seg, seg.length * k / n), group, s + seg.length * k / n});
    p = Advance(p, seg, seg.length);
    s += seg.length;
  }
  return out;
}

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

std::string Fixed(float v, int places) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", places, static_cast<double>(v));
  std::string t = buf;
  // Drops trailing zeros up to the point and no further: "2.500" becomes "2.5" and "100.000"
  // becomes "100".
  while (t.find('.') != std::string::npos && (t.back() == '0' || t.back() == '.')) {
    bool dot = t.back() == '.';
    t.pop_back();
    if (dot) break;
  }
  // A tiny negative value rounds to "-0".
  return t == "-0" ? "0" : t;
}
}  // namespace

std::string CourseText(const Path& path) {
  Pose2 s = path.start();
  std::string out = "from " + Fixed(s.x, 3) + " " + Fixed(s.z, 3) + " " + Fixed(s.heading * kDegrees, 2);
  // Reading also starts with ahead, so a word is written only where the direction changes.
  int direction = 1;
  for (const Segment& seg : path.segments()) {
    if (seg.direction != direction) {
      direction = seg.direction;
      out += direction > 0 ? " ahead" : " back";
    }
    if (std::fabs(seg.curvature) < 1e-6f) {
      out += " straight " + Fixed(seg.length, 3);
    } else {
      float radius = 1.0f / std::fabs(seg.curvature);
      float degrees = seg.length * std::fabs(seg.curvature) * kDegrees;
      // Undoes the sign Arc applied: curvature -0.2 in reverse is written as a positive angle.
      float sign = (seg.curvature < 0 ? -1.0f : 1.0f) * static_cast<float>(seg.direction);
      out += " arc " + Fixed(radius, 3) + " " + Fixed(sign * degrees, 2);
    }
  }
  return out;
}

std::optional<Path> PathOfCourse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string word;
  auto number = [&](const char* what, float& v) {
    std::string w;
    char* end = nullptr;
    // The whole word must be a finite number, so "3m", "nan" and a missing word all fail.
    if (!(in >> w) || (v = std::strtof(w.c_str(), &end), end == w.c_str() || *end != '\0') || !std::isfinite(v)) {
      error = std::string(what) + ": expected a number";
      return false;
    }
    return true;
  };
  Pose2 start;
  if (!(in >> word) || word != "from") {
    error = "the course starts with \"from X Z HEADING\"";
    return std::nullopt;
  }
  float h = 0;
  if (!number("from", start.x) || !number("from", start.z) || !number("from", h)) return std::nullopt;
  start.heading = h / kDegrees;
  Path path(start);
  int direction = 1;
  while (in >> word) {
    float a = 0, b = 0;
    if (word == "ahead") {
      direction = 1;
    } else if (word == "back") {
      direction = -1;
    } else if (word == "straight") {
      if (!number("straight", a)) return std::nullopt;
      if (a <= 0) {
        error = "straight: the length must be above 0";
        return std::nullopt;
      }
      path.Straight(a, direction);
    } else if (word == "arc") {
      if (!number("arc", a) || !number("arc", b)) return std::nullopt;
      // A negative angle is a left turn; 0 would make a segment of no length.
      if (a <= 0 || b == 0) {
        error = "arc: the radius must be above 0 and the angle not 0";
        return std::nullopt;
      }
      path.Arc(a, b, direction);
    } else {
      error = "unknown word \"" + word + "\" (from, straight, arc, back, ahead)";
      return std::nullopt;
    }
  }
  if (path.segments().empty()) {
    error = "the course has no straight or arc";
    return std::nullopt;
  }
  return path;
}

}  // namespace kw::tools
