#pragma once
// Base of the colliders. A collider under a live Rigidbody (on its object or a parent)
// is part of that body's shape; one without is static level geometry. A trigger never
// pushes anything and only reports OnTriggerEnter/Exit. Fields may change at any time;
// the physics world picks the change up before its next step.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kw::engine {

class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
}

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
 public:
  Vector3 center{};        // local offset of the shape, scaled with the object
  bool isTrigger = false;

  ColliderShape shape() const { return shape_; }
  // The live body this collider moves with, or nullptr for static geometry.
  Rigidbody* attachedRigidbody() const;
  // Unique and increasing in creation order; contact dispatch is ordered by it.
  uint32_t id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(ColliderShape s);

 private:
  friend class PhysicsWorld;
  ColliderShape shape_;
  uint32_t id_;
  physics_detail::ColliderRecord* record_ = nullptr;  // set while in the world
};

}  // namespace kw::engine
