#pragma once
// A box collider.
#include "engine/physics/Collider.h"

namespace kw::engine {

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  Vector3 size{1, 1, 1};  // local, before the object's scale
};

}  // namespace kw::engine
