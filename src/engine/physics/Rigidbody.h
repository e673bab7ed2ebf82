#pragma once
// A body moved by the physics world. Its shape is the union of the colliders on its
// object and its children (those not under another body). Dynamic bodies write their
// pose back to the transform after every step; moving the transform by code teleports
// the body. A kinematic body follows its transform and ignores forces.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"


namespace kw::engine {

namespace physics_detail {
struct BodyRecord;
}

enum class ForceMode {
  Force,          // newtons, for the next step only
  Acceleration,   // m/s², for the next step only, whatever the mass
  Impulse,        // N·s, now
  VelocityChange  // m/s, now, whatever the mass
};

// Freezes per world axis: position axes stop moving, rotation axes stop turning.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

class Rigidbody : public Component {
 public:
  // Read at every step, so they may change at any time.
  bool useGravity = true;
  float drag = 0.0f;          // linear: velocity shrinks by 1 / (1 + drag * dt) per step
  float angularDrag = 0.05f;
  Vector3 centerOfMass{};     // local, metres
  // Read when the body joins the world. A body that may rest (a knocked-over cone)
  // goes to rest once it has been still for a while: Bullet skips it until something
  // moving comes near it or code pushes it. Others never rest (a vehicle must not).
  bool canSleep = false;
  bool sleeping() const;

  float mass() const { return mass_; }
  void SetMass(float kg);

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vector3 w);

  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  bool isKinematic() const { return kinematic_; }
  void SetIsKinematic(bool on);

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend struct BulletBridge;
  float mass_ = 1.0f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  bool kinematic_ = false;
  Vector3 pendingVelocity_{}, pendingAngular_{};  // kept until the body exists
  physics_detail::BodyRecord* record_ = nullptr;
};

}  // namespace kw::engine
