#pragma once
// The ground a planned drive sweeps: the body rectangle of every vehicle at once, about
// the rear axle, at poses every few centimetres along the path. Obstacles are placed
// against it with the level's clearance.
#include <vector>

#include "tools/autopilot/Path.h"

namespace kw::tools {

// An oriented rectangle on the ground: centre, heading (as Pose2), half sizes across
// (x) and along (z).
struct Rect2 {
  float x = 0, z = 0, heading = 0, hx = 0, hz = 0;
};

bool Overlap(const Rect2& a, const Rect2& b);

class Envelope {
 public:
  // Body extents about the rear axle: ahead, behind, and half the width.
  Envelope(const Path& path, float front, float rear, float halfWidth, float spacing = 0.1f);

  // True when `r`, grown by `clearance` on every side, stays off the swept ground.
  bool Clear(const Rect2& r, float clearance) const;
  // The body rectangle at path position `i` of the samples.
  const std::vector<Rect2>& bodies() const { return bodies_; }
  const std::vector<PathSample>& samples() const { return samples_; }
  // Bounds of the swept ground.
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;

 private:
  static constexpr float kCell = 2.0f;
  long Key(int cx, int cz) const { return static_cast<long>(cx) * 100003L + cz; }
  std::vector<PathSample> samples_;
  std::vector<Rect2> bodies_;
  std::vector<std::pair<long, int>> cells_;  // sorted (cell, body)
};

}  // namespace kw::tools
