#pragma once
// A capsule collider: a cylinder with round caps along one local axis.
#include "engine/physics/Collider.h"

namespace kw::engine {

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  float radius = 0.5f;  // scaled by the larger of the two cross axes
  float height = 2.0f;  // end to end, caps included; scaled by the lengthwise axis
  int direction = 1;    // 0 x, 1 y, 2 z: the axis the capsule lies along
};

}  // namespace kw::engine
