#pragma once
// Inside the physics world: the Bullet side of each collider and body. Included only
// by the engine's physics sources and the car kit (both link Bullet).
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace kw::engine::physics_detail {

// Broadphase groups. Pairs form only where each side's mask holds the other's group:
// static geometry meets moving bodies only; triggers meet anything that moves, and a
// trigger riding a body also meets static geometry (a proximity volume on a vehicle).
enum Group : int {
  kDynamic = 1,  // also Bullet's default filter group, so plain ray queries see everything
  kKinematic = 2,
  kStatic = 4,
  kTriggerStatic = 8,
  kTriggerBody = 16,
};
int MaskOf(int group);

struct BodyRecord;
struct ColliderRecord;

// The user pointer of every Bullet collision object we make.
struct NativeTag {
  BodyRecord* body = nullptr;          // a body's compound
  ColliderRecord* collider = nullptr;  // a collider's own object (static or trigger)
};

struct ShapeParams {
  Vector3 center, size, scale;
  float radius = 0, height = 0;
  int direction = 1;
  bool trigger = false;
  bool operator==(const ShapeParams&) const = default;
};

struct ColliderRecord {
  Collider* collider = nullptr;
  BodyRecord* owner = nullptr;  // the body it moves with (compound child or riding trigger)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object: static geometry or a trigger
  NativeTag tag;
  ShapeParams built;
  int childIndex = -1;                 // in owner's compound
  Vector3 chainPos;                    // pose relative to the owner's object, for change checks
  Quaternion chainRot;
  uint32_t syncedVersion = 0;
  bool pending = true;
  bool inWorld = false;
  int group = 0;
};

struct BodyRecord {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  NativeTag tag;
  std::vector<ColliderRecord*> children;  // in compound child order
  uint32_t syncedVersion = 0;
  bool massDirty = true;
  bool inWorld = false;
  int group = 0;
  Vector3 appliedCom;
  float appliedDrag = -1, appliedAngularDrag = -1;
  int appliedGravity = -1;
  Vector3 appliedGravityVector;
};

struct PairKey {
  uint32_t a = 0, b = 0;  // collider ids, a < b
  bool operator==(const PairKey&) const = default;
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct ContactPair {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  int contactCount = 0;
  ContactPoint contacts[Collision::kMaxContacts];  // normals point from b towards a
  Vector3 velocityA, velocityB;
};

struct ContactEvent {
  ContactPair pair;
  bool enter = false;
};

}  // namespace kw::engine::physics_detail

namespace kw::engine {

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();
  void CreateWorld();
  static void PreTick(btDynamicsWorld* world, btScalar dt);
  void DestroyWorld();

  // Membership.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void ResolvePending();
  void Resolve(physics_detail::ColliderRecord* r);
  void Detach(physics_detail::ColliderRecord* r);
  Rigidbody* FindBodyFor(const Collider* c) const;
  physics_detail::BodyRecord* EnsureBody(Rigidbody* rb);
  void AddBodyToWorld(physics_detail::BodyRecord* b);
  void RemoveBodyFromWorld(physics_detail::BodyRecord* b);
  void SetKinematic(Rigidbody* rb, bool on);
  void UpdateMass(physics_detail::BodyRecord* b);
  void ApplyConstraints(physics_detail::BodyRecord* b);
  void PurgePairs(uint32_t colliderId);

  // Step phases.
  void PushTransforms(float dt);
  void WriteBack();
  void CollectPairs();
  void Dispatch();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;  // enable order
  std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;
  std::vector<physics_detail::ColliderRecord*> pending;
  bool reresolve = false;
  // Stepped by PreTick, never handed to Bullet's own action list.
  struct Action {
    btActionInterface* action;
    Rigidbody* owner;
    bool inWorld;  // the owner's body is in the world
  };
  std::vector<Action> actions;

  std::vector<physics_detail::ContactPair> previous, current;
  std::vector<physics_detail::ContactEvent> events;
  Vector3 gravity{0, -9.81f, 0};
  long steps = 0;
  bool stepping = false;
};

}  // namespace kw::engine
