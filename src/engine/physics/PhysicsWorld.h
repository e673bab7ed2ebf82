#pragma once
// The physics of the running scene on Bullet: one dynamics world, stepped once per
// fixed step of 0.02 s, with contact and trigger callbacks after each step.
//
// One process-wide instance serves every runtime: the session adds it as a service,
// and every scene load gives it a fresh Bullet world (objects kept across the load
// move over to it). Colliders and bodies join and leave it through their
// OnEnable/OnDisable; structural changes are applied before the next step or query.
//
// A fixed step, in this order:
//   1. pending colliders and bodies join (a collider under a live Rigidbody becomes part
//      of that body's compound shape, otherwise it is static geometry or a trigger)
//   2. code-moved transforms are pushed to Bullet (statics, triggers, kinematic bodies,
//      and dynamic bodies, which are teleported); field changes are applied
//   3. one Bullet step of exactly dt, no substeps; the actions (vehicles) update first,
//      then forces added since the last step act during it and are cleared after it
//   4. dynamic bodies write their pose back to their transforms
//   5. contact pairs are compared with the previous step's: new pairs give Enter, gone
//      pairs give Exit, in collider-id order, to the behaviours of both colliders'
//      objects and of the objects of the bodies they belong to. A collider that leaves
//      the world drops its pairs silently.
#include <cstddef>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/EngineService.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

namespace kw::engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public EngineService {
 public:
  static PhysicsWorld& Instance();  // the current run's
  friend struct Services;
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;
  void OnSceneUnloaded() override { Reset(); }

  // A fresh Bullet world with no contacts remembered; live bodies and colliders move
  // over to it. Gravity goes back to (0, -9.81, 0).
  void Reset();

  Vector3 gravity() const;
  void SetGravity(Vector3 g);

  // Closest hit along a ray; triggers only when asked. `ignore` skips one body (a
  // vehicle's own chassis).
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
               const Rigidbody* ignore = nullptr, bool hitTriggers = false);


  long stepCount() const;
  size_t colliderCount() const;
  size_t bodyCount() const;
  size_t touchingPairCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend struct BulletBridge;
  PhysicsWorld();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kw::engine
