#pragma once
// Building blocks of 3D scene content shared by the scene builders.
#include <vector>

#include "api/engine.h"

namespace kw::content {

// An object drawing `mesh` at `position` (local to `parent`) with one material per slot.
Object* Solid(const char* name, const MeshPtr& mesh, std::vector<MaterialPtr> materials, Vector3 position,
              Object* parent = nullptr, bool isStatic = false);
Object* Solid(const char* name, const MeshPtr& mesh, const MaterialPtr& material, Vector3 position,
              Object* parent = nullptr, bool isStatic = false);
// Static, flat geometry on the ground (planes, painted lines): it receives shadows and
// casts none.
Object* Ground(const char* name, const MeshPtr& mesh, const MaterialPtr& material, Vector3 position,
               Object* parent = nullptr);
// A static box with a matching collider, tagged when `tag` is given.
Object* Block(const char* name, Vector3 size, const MaterialPtr& material, Vector3 position,
              const char* tag = nullptr);

}  // namespace kw::content
