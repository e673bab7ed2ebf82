/*
 * Both the second Solid and the Ground and Block helpers go through the first Solid, which makes
 * the object and its renderer; Ground and Block then adjust what it returns.
 */
#include "content/scenes/SceneKit.h"

namespace kw::content {

Object* Solid(const char* name, const MeshPtr& mesh, std::vector<MaterialPtr> materials, Vector3 position,
              Object* parent, bool isStatic) {
  auto* o = Object::Create(name, parent);
  o->transform().SetLocalPosition(position);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->materials = std::move(materials);
  r->isStatic = isStatic;
  return o;
}

Object* Solid(const char* name, const MeshPtr& mesh, const MaterialPtr& material, Vector3 position, Object* parent,
              bool isStatic) {
  // Naming the vector type picks the overload above; passing `material` itself would call this one
  // again without end.
  return Solid(name, mesh, std::vector<MaterialPtr>{material}, position, parent, isStatic);
}

Object* Ground(const char* name, const MeshPtr& mesh, const MaterialPtr& material, Vector3 position,
               Object* parent) {
  auto* o = Solid(name, mesh, material, position, parent, true);
  // Solid has just added the renderer, so the lookup needs no null check.
  o->GetComponent<MeshRenderer>()->castShadows = false;
  return o;
}

// `position` is the box's centre: a wall 2 high stands on the ground at y = 1.
Object* Block(const char* name, Vector3 size, const MaterialPtr& material, Vector3 position, const char* tag) {
  auto* o = Solid(name, MeshFactory::Box(size), material, position, nullptr, true);
  o->AddComponent<BoxCollider>()->size = size;
  if (tag) o->SetTag(tag);
  return o;
}

}  // namespace kw::content
