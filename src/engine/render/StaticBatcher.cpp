/*
 * Bakes static renderers into one world-space mesh per material and keeps the result until a hash
 * of its inputs changes. Update hashes the list on each call and hands it to Rebuild only on the
 * first call or after a difference. Rebuild starts from no batches and appends each usable
 * sub-mesh to the mesh of its material, so a single moved renderer costs a full rebuild.
 */
#include "engine/render/StaticBatcher.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/render/Matrix4.h"
#include "engine/render/MeshRenderer.h"

namespace kw::engine {

namespace {
// Depends on order: the same values mixed in another sequence normally give another key, so
// reordered renderers count as a change.
uint64_t MixKey(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
uint64_t Bits(const void* p) { return reinterpret_cast<uintptr_t>(p); }
}  // namespace

uint64_t StaticBatcher::Signature(const std::vector<MeshRenderer*>& renderers) const {
  uint64_t h = renderers.size();
  for (MeshRenderer* r : renderers) {
    h = MixKey(h, Bits(r));
    h = MixKey(h, Bits(r->mesh.get()));
    // Tells a mesh edited in place from one left alone, which the address cannot.
    h = MixKey(h, r->mesh ? r->mesh->version : 0);
    h = MixKey(h, r->transform().version());
    for (auto& m : r->materials) h = MixKey(h, Bits(m.get()));
  }
  return h;
}

void StaticBatcher::Update(const std::vector<MeshRenderer*>& renderers) {
  uint64_t sig = Signature(renderers);
  // An empty list hashes to 0, the value signature_ starts at, so built_ is what makes the first
  // call build.
  if (built_ && sig == signature_) return;
  signature_ = sig;
  built_ = true;
  Rebuild(renderers);
}

void StaticBatcher::Rebuild(const std::vector<MeshRenderer*>& renderers) {
  ++rebuilds_;
  batches_.clear();
  auto batchFor = [this](const MaterialPtr& m) -> Mesh& {
    for (auto& b : batches_)
      if (b.material == m) return *b.mesh;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Static batch: " + m->name();
    batches_.push_back({m, mesh});
    return *mesh;
  };
  for (MeshRenderer* r : renderers) {
    const Mesh* src = r->mesh.get();
    if (!src || r->materials.empty()) continue;
    Transform& t = r->transform();
    Matrix4 model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
    auto nm = model.NormalMatrix();
    for (int s = 0; s < src->subMeshCount(); ++s) {
      // Sub-meshes beyond the last material share it: with 2 materials, sub-mesh 3 takes
      // materials[1].
      const MaterialPtr& mat = r->materials[std::min(static_cast<size_t>(s), r->materials.size() - 1)];
      if (!mat || src->subMeshes[static_cast<size_t>(s)].empty()) continue;  // no batch for nothing
      Mesh& dst = batchFor(mat);
      // Copy only the vertices this sub-mesh uses, remapped.
      std::vector<uint32_t> remap(src->vertices.size(), UINT32_MAX);
      auto& outIdx = dst.subMeshes[0];
      for (uint32_t i : src->subMeshes[static_cast<size_t>(s)]) {
        if (i >= src->vertices.size()) continue;
        if (remap[i] == UINT32_MAX) {
          // The size before the push is the new vertex's index in the batch.
          remap[i] = static_cast<uint32_t>(dst.vertices.size());
          dst.vertices.push_back(model.MultiplyPoint(src->vertices[i]));
          Vector3 n = i < src->normals.size() ? src->normals[i] : Vector3::Up();
          dst.normals.push_back(Vector3{nm[0] * n.x + nm[1] * n.y + nm[2] * n.z,
                                        nm[3] * n.x + nm[4] * n.y + nm[5] * n.z,
                                        nm[6] * n.x + nm[7] * n.y + nm[8] * n.z}
                                    .Normalized());
          dst.uv.push_back(i < src->uv.size() ? src->uv[i] : Vector2{});
        }
        outIdx.push_back(remap[i]);
      }
    }
  }
  for (auto& b : batches_) b.mesh->MarkChanged();
}

}  // namespace kw::engine
