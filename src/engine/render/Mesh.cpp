/*
 * Computes axis-aligned bounds by scanning the vertices, and caches them until the version or
 * vertex count differs.
 */
#include "engine/render/Mesh.h"

namespace kw::engine {

Bounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  Vector3 lo = vertices[0], hi = vertices[0];
  for (auto& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  return {(lo + hi) * 0.5f, hi - lo};
}

const Bounds& Mesh::cachedBounds() const {
  // An edit that keeps the count needs MarkChanged(), or the old box is returned.
  if (boundsCount_ != vertices.size() || boundsVersion_ != version) {
    boundsCache_ = bounds();
    boundsCount_ = vertices.size();
    boundsVersion_ = version;
  }
  return boundsCache_;
}

}  // namespace kw::engine
