/*
 * Turns calls on a body into calls on its Bullet counterpart. Enabling and disabling hand the body
 * to the physics world, and `record_` decides the path from there: while it is null, velocities
 * wait in the pending fields and forces are dropped; once set, they go straight to the Bullet
 * body. Mass, constraint and kinematic changes are passed to the world, which owns the records.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/BulletBridge.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace kw::engine {

namespace {
btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
// A push by code wakes a resting body, as a touch does.
void Wake(const Rigidbody& rb, btRigidBody* b) {
  if (rb.canSleep) b->activate();
}
Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

void Rigidbody::OnEnable() { PhysicsWorld::Instance().impl_->AddBody(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Instance().impl_->RemoveBody(this); }

void Rigidbody::SetMass(float kg) {
  // Bullet takes a mass of 0 as an immovable static body, so zero and negative values become
  // 0.0001 kg.
  mass_ = std::max(kg, 1e-4f);
  if (record_) PhysicsWorld::Instance().impl_->UpdateMass(record_);
}

bool Rigidbody::sleeping() const { return record_ && !record_->body->isActive(); }

Vector3 Rigidbody::velocity() const { return record_ ? FromBullet(record_->body->getLinearVelocity()) : pendingVelocity_; }
Vector3 Rigidbody::angularVelocity() const {
  return record_ ? FromBullet(record_->body->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!record_) {
    pendingVelocity_ = v;
  } else if (!kinematic_) {
    Wake(*this, record_->body.get());
    // The linear factor scales each axis, so an axis with factor 0 gets no speed from here.
    record_->body->setLinearVelocity(ToBullet(v) * record_->body->getLinearFactor());
  }
}
void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!record_) {
    pendingAngular_ = w;
  } else if (!kinematic_) {
    Wake(*this, record_->body.get());
    record_->body->setAngularVelocity(ToBullet(w) * record_->body->getAngularFactor());
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (record_) PhysicsWorld::Instance().impl_->ApplyConstraints(record_);
}

void Rigidbody::SetIsKinematic(bool on) {
  if (kinematic_ == on) return;
  // Called without a record too, unlike the mass and constraint setters; `kinematic_` is not
  // written here.
  PhysicsWorld::Instance().impl_->SetKinematic(this, on);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!record_ || kinematic_) return;  // a kinematic body is moved by its transform only
  btRigidBody* b = record_->body.get();
  Wake(*this, b);
  btVector3 f = ToBullet(force);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Bullet divides by mass, so multiplying first cancels it: 10 on a 2 kg body adds 0.2 m/s over
    // a 0.02 s step, where Force adds 0.1.
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!record_ || kinematic_) return;
  btRigidBody* b = record_->body.get();
  Wake(*this, b);
  btVector3 t = ToBullet(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    // Without a mass scale these change the spin directly.
    case ForceMode::Acceleration:
      // Adds one step's worth of spin at once: 5 rad/s² at 0.02 s gives 0.1 rad/s.
      b->setAngularVelocity(b->getAngularVelocity() + t * Time::fixedDeltaTime * b->getAngularFactor());
      break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
  }
}

btRigidBody* BulletBridge::Body(Rigidbody& body) {
  if (!body.record_) return nullptr;
  PhysicsWorld::Instance().impl_->ResolvePending();
  // `record_` is read again because resolving pending changes runs in between. The record keeps
  // ownership of the returned body.
  return body.record_ ? body.record_->body.get() : nullptr;
}

}  // namespace kw::engine
