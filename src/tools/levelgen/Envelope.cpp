/*
 * Turns a planned drive into a chain of oriented body rectangles and answers whether another
 * rectangle keeps its distance from them. The constructor does the costly work once: it samples
 * the path, lays a rectangle at each sample and files it under the grid cells its bounds touch, in
 * a vector sorted by cell. Clear then runs the exact overlap test only on bodies filed under the
 * cells it touches itself.
 */
#include "tools/levelgen/Envelope.h"

#include <algorithm>
#include <cmath>

namespace kw::tools {

namespace {
struct Axes {
  float rx, rz, fx, fz;  // right and forward unit vectors
};
Axes AxesOf(const Rect2& r) {
  float s = std::sin(r.heading), c = std::cos(r.heading);
  return {c, -s, s, c};
}
// Half the extent of `r` along the unit direction (dx, dz).
float Radius(const Rect2& r, const Axes& a, float dx, float dz) {
  return r.hx * std::fabs(a.rx * dx + a.rz * dz) + r.hz * std::fabs(a.fx * dx + a.fz * dz);
}
void Bounds(const Rect2& r, float& x0, float& x1, float& z0, float& z1) {
  Axes a = AxesOf(r);
  float ex = Radius(r, a, 1, 0), ez = Radius(r, a, 0, 1);
  x0 = r.x - ex, x1 = r.x + ex, z0 = r.z - ez, z1 = r.z + ez;
}
}  // namespace

// Separating axis test: two rectangles are apart when their shadows on one of the four edge
// directions leave a gap. The comparison is strict, so rectangles that just touch count as
// overlapping.
bool Overlap(const Rect2& a, const Rect2& b) {
  Axes aa = AxesOf(a), ab = AxesOf(b);
  float dx = b.x - a.x, dz = b.z - a.z;
  const float axes[4][2] = {{aa.rx, aa.rz}, {aa.fx, aa.fz}, {ab.rx, ab.rz}, {ab.fx, ab.fz}};
  for (const auto& ax : axes) {
    float d = std::fabs(dx * ax[0] + dz * ax[1]);
    if (d > Radius(a, aa, ax[0], ax[1]) + Radius(b, ab, ax[0], ax[1])) return false;
  }
  return true;
}

Envelope::Envelope(const Path& path, float front, float rear, float halfWidth, float spacing) {
  samples_ = path.Sample(spacing);
  minX = minZ = 1e9f;
  maxX = maxZ = -1e9f;
  for (const PathSample& s : samples_) {
    const Pose2& p = s.pose;
    // The pose is the rear axle, not the middle of the body. With front 3.5 and rear 1 the centre
    // moves 1.25 ahead and the half length is 2.25, so the body spans -1 to 3.5.
    float off = (front - rear) * 0.5f;
    Rect2 r{p.x + std::sin(p.heading) * off, p.z + std::cos(p.heading) * off, p.heading, halfWidth,
            (front + rear) * 0.5f};
    int index = static_cast<int>(bodies_.size());
    bodies_.push_back(r);
    float x0, x1, z0, z1;
    Bounds(r, x0, x1, z0, z1);
    minX = std::min(minX, x0), maxX = std::max(maxX, x1), minZ = std::min(minZ, z0), maxZ = std::max(maxZ, z1);
    for (int cx = static_cast<int>(std::floor(x0 / kCell)); cx <= static_cast<int>(std::floor(x1 / kCell)); ++cx)
      for (int cz = static_cast<int>(std::floor(z0 / kCell)); cz <= static_cast<int>(std::floor(z1 / kCell)); ++cz)
        cells_.push_back({Key(cx, cz), index});
  }
  std::sort(cells_.begin(), cells_.end());
  cells_.erase(std::unique(cells_.begin(), cells_.end()), cells_.end());
}

bool Envelope::Clear(const Rect2& r, float clearance) const {
  Rect2 g = r;
  g.hx += clearance;
  g.hz += clearance;
  float x0, x1, z0, z1;
  Bounds(g, x0, x1, z0, z1);
  for (int cx = static_cast<int>(std::floor(x0 / kCell)); cx <= static_cast<int>(std::floor(x1 / kCell)); ++cx)
    for (int cz = static_cast<int>(std::floor(z0 / kCell)); cz <= static_cast<int>(std::floor(z1 / kCell)); ++cz) {
      long key = Key(cx, cz);
      // No body has index -1, so the search lands on the cell's first entry.
      auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair<long, int>{key, -1});
      for (; it != cells_.end() && it->first == key; ++it)
        if (Overlap(g, bodies_[it->second])) return false;
    }
  return true;
}

}  // namespace kw::tools
