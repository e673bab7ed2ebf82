#pragma once
// Geometry made by code: positions, normals, texture coordinates and triangles, with
// optional sub-meshes (one per material slot). Meshes are shared by reference.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace kw::engine {

struct Bounds {
  Vector3 center{}, size{};
  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  // One index list per sub-mesh; sub-mesh i is drawn with material slot i.
  std::vector<std::vector<uint32_t>> subMeshes{{}};

  int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
  size_t triangleCount() const {
    size_t n = 0;
    for (auto& s : subMeshes) n += s.size() / 3;
    return n;
  }
  Bounds bounds() const;
  // The same, kept until the data changes (a new version or vertex count), for the
  // per-frame visibility test.
  const Bounds& cachedBounds() const;
  // Bumped whenever the data changes, so a backend re-uploads it.
  uint32_t version = 0;
  void MarkChanged() { ++version; }

 private:
  mutable Bounds boundsCache_;
  mutable uint32_t boundsVersion_ = 0;
  mutable size_t boundsCount_ = SIZE_MAX;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace kw::engine
