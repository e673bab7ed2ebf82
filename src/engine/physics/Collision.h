#pragma once
// What a contact callback is told, and what a ray query returns.
#include <array>

#include "engine/core/Math.h"

namespace kw::engine {

class Collider;
class Rigidbody;
class Object;
class Transform;

struct ContactPoint {
  Vector3 point;       // world space, on the other collider's surface
  Vector3 normal;      // world space, pointing from the other collider towards this one
  float separation = 0;  // negative while penetrating
};

// Handed to OnCollisionEnter/Exit of the behaviours on one side of a contact; every
// field describes the other side.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the body the other collider belongs to, if any
  // The other side's object: its rigidbody's object when it has one, else the
  // collider's own object (so a tag on a vehicle's root is what a hit sees).
  Object* gameObject = nullptr;
  Vector3 relativeVelocity;        // the other side's velocity minus this side's
  static constexpr int kMaxContacts = 4;
  std::array<ContactPoint, kMaxContacts> contacts{};
  int contactCount = 0;            // 0 in an Exit

  Transform& transform() const;
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
};

}  // namespace kw::engine
