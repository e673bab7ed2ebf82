#pragma once
// Static batching: the meshes of every active `MeshRenderer::isStatic` renderer are
// merged in world space into one mesh per material, so a level's fixed geometry costs
// one draw call per material. The batches are rebuilt when the set changes (a renderer
// added, removed, toggled, moved, or its mesh or materials replaced).
#include <cstdint>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace kw::engine {

class MeshRenderer;

class StaticBatcher {
 public:
  struct Batch {
    MaterialPtr material;
    MeshPtr mesh;
  };
  // `renderers` are the static renderers to draw this frame, in creation order.
  void Update(const std::vector<MeshRenderer*>& renderers);
  const std::vector<Batch>& batches() const { return batches_; }
  int rebuilds() const { return rebuilds_; }

 private:
  uint64_t Signature(const std::vector<MeshRenderer*>& renderers) const;
  void Rebuild(const std::vector<MeshRenderer*>& renderers);

  std::vector<Batch> batches_;
  uint64_t signature_ = 0;
  bool built_ = false;
  int rebuilds_ = 0;
};

}  // namespace kw::engine
