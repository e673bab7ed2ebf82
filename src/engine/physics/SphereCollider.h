#pragma once
// A sphere collider.
#include "engine/physics/Collider.h"

namespace kw::engine {

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
};

}  // namespace kw::engine
