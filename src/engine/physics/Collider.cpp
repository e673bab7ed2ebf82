/*
 * Numbers colliders as they are made, enters and removes them in the physics world as they are
 * enabled and disabled, and finds the body they move with.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace kw::engine {

namespace {
uint32_t gNextColliderId = 0;
}

Collider::Collider(ColliderShape s) : shape_(s), id_(++gNextColliderId) {}

Rigidbody* Collider::attachedRigidbody() const {
  // Until the record is resolved its owner is not known, so the parents are searched instead.
  if (record_ && !record_->pending) return record_->owner ? record_->owner->rb : nullptr;
  for (const Object* o = &gameObject(); o; o = o->parent()) {
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

void Collider::OnEnable() { PhysicsWorld::Instance().impl_->AddCollider(this); }
void Collider::OnDisable() { PhysicsWorld::Instance().impl_->RemoveCollider(this); }

}  // namespace kw::engine
