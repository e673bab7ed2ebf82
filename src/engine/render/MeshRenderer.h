#pragma once
// Draws a mesh at its object's transform with one material per sub-mesh slot.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace kw::engine {

class MeshRenderer : public Component {
 public:
  MeshPtr mesh;
  // Shared materials: assigning the same pointer to many renderers shares the paint.
  std::vector<MaterialPtr> materials;
  bool isStatic = false;  // level geometry that never moves: batched per material
  // Shadows of the directional light: what stands on the ground casts and receives;
  // ground planes and painted lines set castShadows to false (they only receive).
  bool castShadows = true;
  bool receiveShadows = true;
  // A cheaper stand-in (same material slots), drawn while the mesh looks smaller than
  // `lowDetailBelow` of the view's height: a wheel's spokes and rounded tread are lost
  // on a few pixels anyway.
  MeshPtr lowDetailMesh;
  float lowDetailBelow = 0.0f;

  MaterialPtr material() const { return materials.empty() ? nullptr : materials[0]; }
  void SetMaterial(MaterialPtr m) {
    if (materials.empty()) materials.resize(1);
    materials[0] = std::move(m);
  }
  // Replaces slot `i` of this renderer with its own copy and returns it.
  MaterialPtr InstanceMaterial(size_t i = 0) {
    if (i >= materials.size() || !materials[i]) return nullptr;
    materials[i] = materials[i]->Copy();
    return materials[i];
  }
};

}  // namespace kw::engine
