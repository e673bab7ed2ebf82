/*
 * Runs the engine's colliders and rigidbodies on a Bullet world. An enabled collider waits in a
 * pending list until ResolvePending builds its shape, either as a child of its body's compound or
 * as a collision object of its own. FixedStep then pushes transforms and settings into Bullet,
 * steps once, writes poses back, collects the touching pairs and reports how they differ from the
 * last step's. Pushing comes first so that moves made by game code reach the step, and callbacks
 * come last so that they see the new poses.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Services.h"

#include "engine/physics/BulletBridge.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletArena.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"

namespace kw::engine {

using namespace physics_detail;

namespace {

// A pair starts touching inside this gap; once touching it holds while Bullet keeps a
// contact point (up to its breaking threshold, 0.02 m), so resting contacts never flicker.
constexpr float kContactOffset = 0.01f;
// Set on bodies and on single collision objects alike. Bullet multiplies the two sides by default,
// so a contact works with 0.6 * 0.6 = 0.36.
constexpr float kFriction = 0.6f;
// Floor for half extents and radii, so a zero size or scale still gives a shape with some volume.
constexpr float kMinExtent = 0.001f;
// Bullet's pools of manifolds and pair algorithms, sized for the densest level (a car
// among 200 obstacles touches a handful at a time; a pile of loose props, dozens). A
// pair beyond them still works, from the arena's reserve.
constexpr int kManifoldPool = 512;
constexpr int kAlgorithmPool = 512;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Snapshot of what a shape is built from. Resolve keeps it in `built`, and PushTransforms takes a
// new one each step and rebuilds the collider when they differ, so a new shape field has to be
// added here to be noticed.
ShapeParams ParamsOf(const Collider* c) {
  ShapeParams p;
  p.center = c->center;
  p.trigger = c->isTrigger;
  p.scale = c->transform().lossyScale();
  switch (c->shape()) {
    case ColliderShape::Box: p.size = static_cast<const BoxCollider*>(c)->size; break;
    case ColliderShape::Sphere: p.radius = static_cast<const SphereCollider*>(c)->radius; break;
    case ColliderShape::Capsule: {
      auto* cap = static_cast<const CapsuleCollider*>(c);
      p.radius = cap->radius;
      p.height = cap->height;
      // MakeShape indexes an array with it, so an odd value is pulled into range.
      p.direction = std::clamp(cap->direction, 0, 2);
      break;
    }
  }
  return p;
}

std::unique_ptr<btCollisionShape> MakeShape(ColliderShape kind, const ShapeParams& p) {
  Vector3 s = Abs(p.scale);
  switch (kind) {
    case ColliderShape::Box: {
      // Bullet takes half extents. Size (1, 1, 1) under scale (2, -4, 0) gives (1, 2, 0), and the
      // floor below turns the last into 0.001.
      Vector3 h = Abs(Vector3::Scale(p.size, s)) * 0.5f;
      return std::make_unique<btBoxShape>(
          btVector3(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)));
    }
    case ColliderShape::Sphere: {
      // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 3, 2)
      // gives 1.5.
      float r = std::fabs(p.radius) * std::max({s.x, s.y, s.z});
      return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
    }
    case ColliderShape::Capsule: {
      float axis[3] = {s.x, s.y, s.z};
      float along = axis[p.direction];
      float across = std::max(axis[(p.direction + 1) % 3], axis[(p.direction + 2) % 3]);
      float r = std::max(std::fabs(p.radius) * across, kMinExtent);
      // Bullet wants the length without the caps. Radius 0.5 and height 2 at scale 1 leave a
      // cylinder of 1; height 0.8 would leave -0.2, so it becomes 0 and the capsule is a sphere.
      float cyl = std::max(std::fabs(p.height) * along - 2.0f * r, 0.0f);
      if (p.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
      if (p.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
      return std::make_unique<btCapsuleShape>(r, cyl);
    }
  }
  return nullptr;
}

// World pose of a collider's own shape: its object's pose with the scaled centre.
btTransform PoseOf(const Collider* c) {
  const Transform& t = c->transform();
  Quaternion q = t.rotation();
  Vector3 p = t.position() + q * Vector3::Scale(t.lossyScale(), c->center);
  return btTransform(ToBt(q), ToBt(p));
}

// A body's Bullet frame sits at its centre of mass.
btTransform BodyPose(const Rigidbody* rb) {
  const Transform& t = rb->transform();
  Quaternion q = t.rotation();
  return btTransform(ToBt(q), ToBt(t.position() + q * rb->centerOfMass));
}

// Pose of a collider relative to its body's object, composed from local values only,
// so it is exactly the same every step unless something under the body really moved.
bool ChainPose(const Collider* c, const Rigidbody* rb, Vector3& pos, Quaternion& rot) {
  pos = c->center;
  rot = Quaternion{};
  const Transform* stop = &rb->transform();
  const Transform* t = &c->transform();
  while (t && t != stop) {
    // Scale, then rotation, then offset, one level at a time: a centre of (1, 0, 0) in an
    // unrotated child scaled by 2 and placed at (0, 3, 0) becomes (2, 3, 0).
    pos = t->localRotation() * Vector3::Scale(t->localScale(), pos) + t->localPosition();
    rot = t->localRotation() * rot;
    t = t->parent();
  }
  // Ran off the top of the hierarchy, so the collider is not under this body.
  if (!t) return false;
  // The body's rotation and position are left out, since the Bullet body carries them, but its
  // scale has to be applied here because a Bullet transform has none.
  pos = Vector3::Scale(stop->lossyScale(), pos);
  return true;
}

// Bullet multiplies velocity by (1 - damping)^dt each step, while the drag wanted here is a factor
// of 1 / (1 + drag * dt). Solving for damping, drag 1 at dt 0.02 gives a factor of 0.9804 and a
// damping of about 0.63.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float perStep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// A trigger under a body has a collider tag, yet its record names the owner, so it counts as part
// of that body. Static geometry gives nullptr.
BodyRecord* OwnerOf(const NativeTag* t) { return t->body ? t->body : (t->collider ? t->collider->owner : nullptr); }

ColliderRecord* ColliderOf(const NativeTag* t, int childIndex) {
  if (t->collider) return t->collider;
  if (!t->body) return nullptr;
  auto& kids = t->body->children;
  // Without a usable child index, such as -1, the collider is still certain if the body has just
  // one; otherwise the answer is nullptr.
  if (childIndex < 0 || childIndex >= static_cast<int>(kids.size())) return kids.size() == 1 ? kids[0] : nullptr;
  return kids[static_cast<size_t>(childIndex)];
}

// Broadphase filter: the group masks, and never a body against its own colliders.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* t0 = static_cast<NativeTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* t1 = static_cast<NativeTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!t0 || !t1) return true;
    BodyRecord* b0 = OwnerOf(t0);
    // Two objects without a body both have a null owner, which must not count as the same body.
    return !b0 || b0 != OwnerOf(t1);
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  const btCollisionObject* ignore = nullptr;
  bool triggers = false;
  int childIndex = -1;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Resolve marks triggers as having no contact response, and that is how they are recognised
    // here.
    if (o == ignore || (!triggers && !o->hasContactResponse())) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    // For a compound Bullet puts the child's index in m_triangleIndex; a plain shape has no shape
    // info and gives -1. Bullet reports a hit only when it is nearer than the last, so the index
    // kept belongs to the closest one.
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return f;
  }
};

// Calls `hook` on the live behaviours of the collider's object and of the rigidbody
// object it belongs to (once when they are the same object).
template <class Hook>
void DeliverToBehaviours(Collider& self, BodyRecord* owner, Hook&& hook) {
  Object* targets[2] = {&self.gameObject(), owner ? &owner->rb->gameObject() : nullptr};
  if (targets[1] == targets[0]) targets[1] = nullptr;
  for (Object* o : targets) {
    if (!o) continue;
    auto& comps = o->components();
    // The count is taken before the first call, so components added by a hook miss this event; the
    // second test ends the loop early if a hook shortens the list.
    for (size_t i = 0, n = comps.size(); i < n && i < comps.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(comps[i].get());
      if (b && b->isActiveAndEnabled()) hook(*b);
    }
  }
}

void DeliverTrigger(Collider& self, Collider& other, BodyRecord* owner, bool enter) {
  DeliverToBehaviours(self, owner, [&](Behaviour& b) { enter ? b.OnTriggerEnter(other) : b.OnTriggerExit(other); });
}

void DeliverCollision(Collider& self, const Collision& c, BodyRecord* owner, bool enter) {
  DeliverToBehaviours(self, owner, [&](Behaviour& b) { enter ? b.OnCollisionEnter(c) : b.OnCollisionExit(c); });
}

}  // namespace

// The table has to stay symmetric, because PairFilter wants both masks to agree: kStatic lists
// kTriggerBody and kTriggerBody lists kStatic. Pairs left out never reach the narrow phase, such
// as kinematic against static, or a static trigger against static geometry.
int physics_detail::MaskOf(int group) {
  switch (group) {
    case kDynamic: return kDynamic | kKinematic | kStatic | kTriggerStatic | kTriggerBody;
    case kKinematic: return kDynamic | kTriggerStatic | kTriggerBody;
    case kStatic: return kDynamic | kTriggerBody;
    case kTriggerStatic: return kDynamic | kKinematic | kTriggerBody;
    case kTriggerBody: return kDynamic | kKinematic | kStatic | kTriggerStatic | kTriggerBody;
  }
  return 0;
}

// Needs gameObject to be set, as Dispatch does for both sides; a default Collision holds nullptr.
Transform& Collision::transform() const { return gameObject->transform(); }

// ---------------------------------------------------------------- world

PhysicsWorld& PhysicsWorld::Instance() { return Services::Current().physics; }

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::Impl::Impl() {
  // First, so everything Bullet allocates for us comes from the reserve.
  BulletArena::Install();
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
  config = std::make_unique<btDefaultCollisionConfiguration>(info);
  filter = std::make_unique<PairFilter>();
  // Room for 256 entries up front, so ordinary steps do not reallocate these lists.
  previous.reserve(256);
  current.reserve(256);
  events.reserve(256);
  pending.reserve(256);
  CreateWorld();
}

// The records own the Bullet objects and the world only points at them, so they leave it before it
// is torn down. A collider inside a compound has inWorld set but no object, hence the two tests.
PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies)
    if (b->inWorld) world->removeRigidBody(b->body.get());
  for (auto& c : colliders)
    if (c->object && c->inWorld) world->removeCollisionObject(c->object.get());
  DestroyWorld();
}

void PhysicsWorld::Impl::CreateWorld() {
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  // The final true makes this run before the step instead of after it, and `this` is what PreTick
  // reads back through getWorldUserInfo.
  world->setInternalTickCallback(&Impl::PreTick, this, true);
}

// Actions (the kit's vehicles) run at the start of the step, not where Bullet runs its
// own after the transforms are integrated: their suspension and tyre impulses then go
// through gravity, the contact solver and integration in the same step, so a parked car
// ends the step with no velocity instead of carrying next step's lift.
void PhysicsWorld::Impl::PreTick(btDynamicsWorld* w, btScalar dt) {
  auto* self = static_cast<Impl*>(w->getWorldUserInfo());
  for (const Action& a : self->actions)
    if (a.inWorld) a.action->updateAction(w, dt);
}

// Reverse order of CreateWorld, since the world points at the other three. config and filter are
// kept, so that CreateWorld can run again on them.
void PhysicsWorld::Impl::DestroyWorld() {
  world.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
}

// Moves the existing records into a fresh Bullet world, so no cached contact or solver state
// carries over. As `previous` is emptied, pairs that still touch get a new enter at the next step,
// without an exit before it.
void PhysicsWorld::Reset() {
  Impl& w = *impl_;
  for (auto& b : w.bodies)
    if (b->inWorld) w.RemoveBodyFromWorld(b.get());
  for (auto& c : w.colliders)
    if (c->object && c->inWorld) w.world->removeCollisionObject(c->object.get());
  w.DestroyWorld();
  w.gravity = {0, -9.81f, 0};
  w.CreateWorld();
  for (auto& b : w.bodies) {
    // Equals neither 0 nor 1, so PushTransforms is sure to set this body's gravity again.
    b->appliedGravity = -1;
    w.AddBodyToWorld(b.get());
  }
  for (auto& c : w.colliders)
    if (c->object && c->inWorld) w.world->addCollisionObject(c->object.get(), c->group, MaskOf(c->group));
  w.previous.clear();
  w.current.clear();
  w.events.clear();
  w.steps = 0;
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }
// Bodies are flagged to ignore the world's gravity, so the Bullet call does not reach them; they
// get the new vector in PushTransforms, which compares it with the one last applied.
void PhysicsWorld::SetGravity(Vector3 g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
}
long PhysicsWorld::stepCount() const { return impl_->steps; }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
// After Dispatch has swapped the lists, `previous` holds the pairs of the latest step.
size_t PhysicsWorld::touchingPairCount() const { return impl_->previous.size(); }
btDiscreteDynamicsWorld* BulletBridge::World(PhysicsWorld& world) { return world.impl_->world.get(); }

void BulletBridge::AddAction(PhysicsWorld& world, btActionInterface* action, Rigidbody* owner) {
  if (!action) return;
  for (auto& a : world.impl_->actions)
    if (a.action == action) return;
  PhysicsWorld::Impl::Action a{action, owner, false};
  // An owner with no body in the world yet is accepted: the action stays idle until AddBodyToWorld
  // switches it on.
  a.inWorld = owner && owner->record_ && owner->record_->inWorld;
  world.impl_->actions.push_back(a);
}

void BulletBridge::RemoveAction(PhysicsWorld& world, btActionInterface* action) {
  auto& list = world.impl_->actions;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].action != action) continue;
    // Erased in place rather than swapped with the last, because actions run in the order they
    // were added.
    list.erase(list.begin() + static_cast<long>(i));
    return;
  }
}

bool BulletBridge::HasAction(const PhysicsWorld& world, btActionInterface* action) {
  for (auto& a : world.impl_->actions)
    if (a.action == action) return true;
  return false;
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& w = *impl_;
  w.ResolvePending();
  w.PushTransforms(dt);
  // While this is set ResolvePending does nothing and UpdateMass leaves the broadphase alone, so
  // an action that casts rays during the step cannot change the world under Bullet.
  w.stepping = true;
  // maxSubSteps 0: exactly one step of dt, no interpolation and no accumulated remainder.
  w.world->stepSimulation(dt, 0, dt);
  w.stepping = false;
  ++w.steps;
  w.WriteBack();
  w.CollectPairs();
  w.Dispatch();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           const Rigidbody* ignore, bool hitTriggers) {
  Impl& w = *impl_;
  // Lets the ray meet colliders enabled since the last step. Moved transforms are not pushed here,
  // so those objects are met where Bullet last had them.
  if (!w.stepping) w.ResolvePending();
  Vector3 d = direction.Normalized();
  // The negated comparison also turns away a NaN distance. On a false return `hit` is left as it
  // was.
  if (d.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  // An infinite length would give an end point Bullet cannot compute with, so long rays are cut to
  // 1e5.
  if (!std::isfinite(maxDistance) || maxDistance > 1e5f) maxDistance = 1e5f;
  btVector3 from = ToBt(origin), to = ToBt(origin + d * maxDistance);
  RayCallback cb(from, to);
  // Leaves out the body's solid compound only. Its triggers are separate objects and can still be
  // hit when hitTriggers is set.
  cb.ignore = ignore && ignore->record_ ? ignore->record_->body.get() : nullptr;
  cb.triggers = hitTriggers;
  w.world->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
  // The fraction refers to the ray as cast, after the cut above: 0.25 of a 40 long ray is 10.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  auto* tag = static_cast<const NativeTag*>(cb.m_collisionObject->getUserPointer());
  ColliderRecord* r = tag ? ColliderOf(tag, cb.childIndex) : nullptr;
  hit.collider = r ? r->collider : nullptr;
  BodyRecord* owner = tag ? OwnerOf(tag) : nullptr;
  hit.rigidbody = owner ? owner->rb : nullptr;
  return true;
}

// ---------------------------------------------------------------- membership

Rigidbody* PhysicsWorld::Impl::FindBodyFor(const Collider* c) const {
  // The nearest enabled Rigidbody wins, so a body nested under another takes the colliders below
  // it.
  for (const Object* o = &c->gameObject(); o; o = o->parent()) {
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

void PhysicsWorld::Impl::AddCollider(Collider* c) {
  if (c->record_) return;
  auto r = std::make_unique<ColliderRecord>();
  r->collider = c;
  r->tag.collider = r.get();
  c->record_ = r.get();
  // Only queued here. The shape is built in ResolvePending, when a Rigidbody enabled after this
  // collider can be found as well.
  pending.push_back(r.get());
  colliders.push_back(std::move(r));
}

void PhysicsWorld::Impl::RemoveCollider(Collider* c) {
  ColliderRecord* r = c->record_;
  if (!r) return;
  Detach(r);
  // A pair dropped here gets no exit callback, and Dispatch skips events already queued for the
  // collider once record_ is null.
  PurgePairs(c->id());
  // `pending` and record_ hold plain pointers to the record, so they are cleared before the last
  // line destroys it.
  std::erase(pending, r);
  c->record_ = nullptr;
  std::erase_if(colliders, [r](const std::unique_ptr<ColliderRecord>& p) { return p.get() == r; });
}

BodyRecord* PhysicsWorld::Impl::EnsureBody(Rigidbody* rb) {
  if (rb->record_) return rb->record_;
  auto b = std::make_unique<BodyRecord>();
  b->rb = rb;
  b->tag.body = b.get();
  // No AABB tree in the compound: bodies have few children, and the tree's queries
  // allocate their stacks on every call.
  b->compound = std::make_unique<btCompoundShape>(false, 0);
  // No motion state: PushTransforms and WriteBack copy the poses themselves.
  btRigidBody::btRigidBodyConstructionInfo ci(rb->mass_, nullptr, b->compound.get(), btVector3(0, 0, 0));
  ci.m_friction = kFriction;
  b->body = std::make_unique<btRigidBody>(ci);
  b->body->setUserPointer(&b->tag);
  // Bodies never sleep (a vehicle must not) unless they may rest.
  if (!rb->canSleep) b->body->setActivationState(DISABLE_DEACTIVATION);
  // Lets each body follow its own useGravity. Without the flag, adding the body to the world would
  // overwrite its gravity with the world's.
  b->body->setFlags(BT_DISABLE_WORLD_GRAVITY);
  b->appliedCom = rb->centerOfMass;
  btTransform pose = BodyPose(rb);
  b->body->setWorldTransform(pose);
  // Both poses start equal, so Bullet sees no movement from the origin to here.
  b->body->setInterpolationWorldTransform(pose);
  b->syncedVersion = rb->transform().version();
  rb->record_ = b.get();
  UpdateMass(b.get());
  ApplyConstraints(b.get());
  if (!rb->kinematic_) {
    b->body->setLinearVelocity(ToBt(rb->pendingVelocity_));
    b->body->setAngularVelocity(ToBt(rb->pendingAngular_));
  }
  AddBodyToWorld(b.get());
  bodies.push_back(std::move(b));
  // `b` was moved from, so the record is returned through the component.
  return rb->record_;
}

void PhysicsWorld::Impl::AddBody(Rigidbody* rb) {
  EnsureBody(rb);
  reresolve = true;  // colliders already in the world may now belong to this body
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody* rb) {
  BodyRecord* b = rb->record_;
  if (!b) return;
  // Its colliders fall back to static geometry or a body further up, next resolve.
  for (auto& c : colliders) {
    // The owner is set for compound children and for the body's triggers, so both kinds are
    // released.
    if (c->owner != b) continue;
    Detach(c.get());
    c->pending = true;
    pending.push_back(c.get());
  }
  RemoveBodyFromWorld(b);
  // Actions of this owner are dropped for good, not paused, which is what HasAction reports on.
  std::erase_if(actions, [rb](const Action& a) { return a.owner == rb; });
  rb->pendingVelocity_ = rb->pendingAngular_ = Vector3{};
  rb->record_ = nullptr;
  std::erase_if(bodies, [b](const std::unique_ptr<BodyRecord>& p) { return p.get() == b; });
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRecord* b) {
  // Chosen anew on each add, which is why SetKinematic takes the body out and puts it back.
  b->group = b->rb->kinematic_ ? kKinematic : kDynamic;
  world->addRigidBody(b->body.get(), b->group, MaskOf(b->group));
  b->inWorld = true;
  for (auto& a : actions)
    if (a.owner == b->rb) a.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRecord* b) {
  for (auto& a : actions)
    if (a.owner == b->rb) a.inWorld = false;
  world->removeRigidBody(b->body.get());
  b->inWorld = false;
}

void PhysicsWorld::Impl::UpdateMass(BodyRecord* b) {
  btRigidBody* body = b->body.get();
  b->compound->recalculateLocalAabb();
  // Read before setMassProps, which changes the static flag on its own, and with both kind bits
  // cleared so the right one can be set below.
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b->rb->kinematic_) {
    body->setMassProps(0, btVector3(0, 0, 0));
    // Bullet marks a massless body static; ours follows its transform instead.
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btScalar m = b->rb->mass_;
    btVector3 inertia(0, 0, 0);
    if (b->compound->getNumChildShapes() > 0) b->compound->calculateLocalInertia(m, inertia);
    // Bullet reads zero inertia as no turning at all. If one axis is not positive, as with a
    // compound that has no children, all three are replaced: a mass of 10 gives 1 each.
    if (inertia.x() <= 0 || inertia.y() <= 0 || inertia.z() <= 0) inertia = btVector3(1, 1, 1) * (0.1f * m);
    body->setMassProps(m, inertia);
    body->setCollisionFlags(flags);
  }
  // setMassProps sets only the local inertia; the world-space tensor used by the solver is derived
  // from it here.
  body->updateInertiaTensor();
  // The broadphase sees a changed shape at once, so queries before the step find it.
  if (b->inWorld && !stepping) world->updateSingleAabb(body);
  b->massDirty = false;
}

void PhysicsWorld::Impl::ApplyConstraints(BodyRecord* b) {
  RigidbodyConstraints c = b->rb->constraints_;
  // Each axis gets factor 0 if frozen, else 1. With FreezePositionY a velocity of (3, -2, 1)
  // becomes (3, 0, 1).
  auto f = [c](RigidbodyConstraints flag) { return HasFlag(c, flag) ? btScalar(0) : btScalar(1); };
  btVector3 lf(f(RigidbodyConstraints::FreezePositionX), f(RigidbodyConstraints::FreezePositionY),
               f(RigidbodyConstraints::FreezePositionZ));
  btVector3 af(f(RigidbodyConstraints::FreezeRotationX), f(RigidbodyConstraints::FreezeRotationY),
               f(RigidbodyConstraints::FreezeRotationZ));
  btRigidBody* body = b->body.get();
  body->setLinearFactor(lf);
  body->setAngularFactor(af);
  // A freeze stops motion at once, not only the pushes still to come.
  body->setLinearVelocity(body->getLinearVelocity() * lf);
  body->setAngularVelocity(body->getAngularVelocity() * af);
}

void PhysicsWorld::Impl::SetKinematic(Rigidbody* rb, bool on) {
  rb->kinematic_ = on;
  BodyRecord* b = rb->record_;
  if (!b) return;
  // Bullet fixes the filter group when a body is added, so a change of kind needs a remove and an
  // add. A body outside the world stays outside.
  bool wasIn = b->inWorld;
  if (wasIn) RemoveBodyFromWorld(b);
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  UpdateMass(b);
  // Bullet derives a kinematic body's velocity from the gap between these two poses, so they have
  // to start out equal.
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  if (wasIn) AddBodyToWorld(b);
}

// Undoes Resolve for either form a collider can take. The pending flag is left alone, so a caller
// that wants it rebuilt later must set the flag and queue the record.
void PhysicsWorld::Impl::Detach(ColliderRecord* r) {
  if (r->object) {
    if (r->inWorld) world->removeCollisionObject(r->object.get());
    r->object.reset();
  } else if (r->owner && r->childIndex >= 0) {
    BodyRecord* b = r->owner;
    // Bullet moves the last child into the freed slot; mirror it.
    auto idx = static_cast<size_t>(r->childIndex);
    b->compound->removeChildShapeByIndex(r->childIndex);
    // Removing A from [A, B, C] leaves [C, B], and C's childIndex goes from 2 to 0. For the last
    // child this copies it onto itself before the pop.
    b->children[idx] = b->children.back();
    b->children[idx]->childIndex = r->childIndex;
    b->children.pop_back();
    b->massDirty = true;
  }
  // Freed only now, as the object or the compound above was still pointing at it.
  r->shape.reset();
  r->owner = nullptr;
  r->childIndex = -1;
  r->inWorld = false;
}

void PhysicsWorld::Impl::Resolve(ColliderRecord* r) {
  Collider* c = r->collider;
  Rigidbody* rb = FindBodyFor(c);
  BodyRecord* b = rb ? EnsureBody(rb) : nullptr;
  r->built = ParamsOf(c);
  r->shape = MakeShape(c->shape(), r->built);
  r->syncedVersion = c->transform().version();
  r->owner = b;
  // A trigger is an object of its own even under a body, because the no-response flag applies to a
  // whole collision object and not to one child of a compound.
  if (r->built.trigger || !b) {
    r->object = std::make_unique<btCollisionObject>();
    r->object->setCollisionShape(r->shape.get());
    r->object->setUserPointer(&r->tag);
    r->object->setFriction(kFriction);
    if (r->built.trigger) {
      r->object->setCollisionFlags(r->object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      r->group = b ? kTriggerBody : kTriggerStatic;
    } else {
      r->group = kStatic;
    }
    r->object->setWorldTransform(PoseOf(c));
    world->addCollisionObject(r->object.get(), r->group, MaskOf(r->group));
  } else {
    if (!ChainPose(c, rb, r->chainPos, r->chainRot)) r->chainPos = {}, r->chainRot = {};
    // Child poses are relative to the centre of mass: a collider at (0, 1, 0) with the centre at
    // (0, 0.4, 0) is placed at (0, 0.6, 0).
    btTransform child(ToBt(r->chainRot), ToBt(r->chainPos - rb->centerOfMass));
    // Index, compound and `children` grow together, so children[i] is the compound's child i;
    // ColliderOf depends on that.
    r->childIndex = b->compound->getNumChildShapes();
    b->compound->addChildShape(child, r->shape.get());
    b->children.push_back(r);
    b->massDirty = true;
  }
  r->inWorld = true;
  r->pending = false;
}

void PhysicsWorld::Impl::ResolvePending() {
  if (stepping) return;  // never reshape the world from inside its own step
  // A new body may sit between a collider and its former owner. Only colliders whose nearest body
  // really changed are detached and queued again.
  if (reresolve) {
    reresolve = false;
    for (auto& c : colliders) {
      if (c->pending) continue;
      Rigidbody* want = FindBodyFor(c->collider);
      Rigidbody* have = c->owner ? c->owner->rb : nullptr;
      if (want == have) continue;
      Detach(c.get());
      c->pending = true;
      pending.push_back(c.get());
    }
  }
  if (!pending.empty()) {
    for (size_t i = 0; i < pending.size(); ++i)
      if (pending[i]->pending) Resolve(pending[i]);
    pending.clear();
  }
  // Done after the queue, so a body that gained several colliders has its mass computed once.
  for (auto& b : bodies)
    if (b->massDirty) UpdateMass(b.get());
}

void PhysicsWorld::Impl::PurgePairs(uint32_t id) {
  // Erasing keeps the order, and `previous` must stay sorted for the search in CollectPairs and
  // the merge in Dispatch.
  std::erase_if(previous, [id](const ContactPair& p) { return p.key.a == id || p.key.b == id; });
}

// ---------------------------------------------------------------- step phases

void PhysicsWorld::Impl::PushTransforms(float dt) {
  for (auto& bp : bodies) {
    BodyRecord* b = bp.get();
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    // The Bullet frame moves with the centre of mass, so the children shift the other way to stay
    // in place: with the centre going from 0 to 0.5 in y, a child at y 1 is set to 0.5. Bounds are
    // not redone for each child, since UpdateMass does that once.
    if (rb->centerOfMass != b->appliedCom) {
      b->appliedCom = rb->centerOfMass;
      for (ColliderRecord* c : b->children)
        b->compound->updateChildTransform(c->childIndex, btTransform(ToBt(c->chainRot), ToBt(c->chainPos - b->appliedCom)), false);
      b->massDirty = true;
      b->syncedVersion = rb->transform().version() - 1;  // re-place the frame below
    }
    if (rb->drag != b->appliedDrag || rb->angularDrag != b->appliedAngularDrag) {
      b->appliedDrag = rb->drag;
      b->appliedAngularDrag = rb->angularDrag;
      body->setDamping(DampingFor(rb->drag, dt), DampingFor(rb->angularDrag, dt));
    }
    int g = rb->useGravity ? 1 : 0;
    // The vector is compared only while gravity is on, so a change of world gravity does not touch
    // bodies that ignore it.
    if (g != b->appliedGravity || (g && !(b->appliedGravityVector == gravity))) {
      b->appliedGravity = g;
      b->appliedGravityVector = gravity;
      body->setGravity(g ? ToBt(gravity) : btVector3(0, 0, 0));
    }
    if (b->massDirty) UpdateMass(b);
    uint32_t v = rb->transform().version();
    // WriteBack records the version after its own write, so a difference means that something else
    // moved the object.
    if (v != b->syncedVersion) {
      btTransform pose = BodyPose(rb);
      body->setWorldTransform(pose);
      // A dynamic body jumps to the pose without gaining speed. A kinematic one keeps its old
      // interpolation pose, from which Bullet works out the velocity it pushes others with.
      if (!rb->kinematic_) body->setInterpolationWorldTransform(pose);
      b->syncedVersion = v;
    }
    // Bullet's factors limit forces and impulses, not a velocity that was set directly, so frozen
    // axes are cleared again before the step.
    if (!rb->kinematic_ && rb->constraints_ != RigidbodyConstraints::None) {
      body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
      body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    }
  }
  for (auto& cp : colliders) {
    ColliderRecord* r = cp.get();
    if (r->pending || !r->inWorld) continue;
    Collider* c = r->collider;
    ShapeParams p = ParamsOf(c);
    // Rebuilt on the spot. Neither call adds to or removes from `colliders`, so the loop can go
    // on.
    if (!(p == r->built)) {
      Detach(r);
      Resolve(r);
      continue;
    }
    // Static geometry and triggers are placed in world space and follow the transform's version;
    // compound children follow their pose relative to the body instead.
    if (r->object) {
      uint32_t v = c->transform().version();
      if (v != r->syncedVersion) {
        r->object->setWorldTransform(PoseOf(c));
        r->syncedVersion = v;
      }
    } else if (r->owner) {
      Vector3 pos;
      Quaternion rot;
      // An exact comparison is enough because ChainPose gives identical numbers while nothing
      // below the body moves. Driving the body around therefore does not cause its inertia to be
      // recomputed.
      if (ChainPose(c, r->owner->rb, pos, rot) && (!(pos == r->chainPos) || !(rot == r->chainRot))) {
        r->chainPos = pos;
        r->chainRot = rot;
        r->owner->compound->updateChildTransform(r->childIndex, btTransform(ToBt(rot), ToBt(pos - r->owner->appliedCom)), true);
        r->owner->massDirty = true;
      }
    }
  }
  // The collider loop can mark bodies that the first loop has already passed, so mass is settled
  // once more before the step.
  for (auto& b : bodies)
    if (b->massDirty) UpdateMass(b.get());
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& b : bodies) {
    // A resting body has not moved: its transform stays as it was (nothing to redraw).
    if (!b->inWorld || b->rb->kinematic_ || !b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    Quaternion q = FromBt(t.getRotation());
    // Reverse of BodyPose, from the centre of mass back to the object's origin: a Bullet origin at
    // y 2 with the centre at y 0.5 and no rotation gives y 1.5.
    Vector3 p = FromBt(t.getOrigin()) - q * b->appliedCom;
    Transform& tr = b->rb->transform();
    tr.SetPositionAndRotation(p, q);
    // Taken after the write, so the next PushTransforms does not mistake it for a move by game
    // code.
    b->syncedVersion = tr.version();
  }
}

void PhysicsWorld::Impl::CollectPairs() {
  current.clear();
  auto wasTouching = [this](const PairKey& k) {
    // A binary search, valid because `previous` is sorted by key.
    auto it = std::lower_bound(previous.begin(), previous.end(), k,
                               [](const ContactPair& p, const PairKey& key) { return p.key < key; });
    return it != previous.end() && it->key == k;
  };
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    // Bullet keeps a manifold while bounds overlap, so it may hold no contact point.
    if (np == 0) continue;
    auto* t0 = static_cast<const NativeTag*>(m->getBody0()->getUserPointer());
    auto* t1 = static_cast<const NativeTag*>(m->getBody1()->getUserPointer());
    if (!t0 || !t1) continue;
    const btRigidBody* rb0 = btRigidBody::upcast(m->getBody0());
    const btRigidBody* rb1 = btRigidBody::upcast(m->getBody1());
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRecord* r0 = ColliderOf(t0, pt.m_index0);
      ColliderRecord* r1 = ColliderOf(t1, pt.m_index1);
      if (!r0 || !r1 || r0 == r1 || (r0->owner && r0->owner == r1->owner)) continue;
      // The lower id always becomes `a`, so ids 7 and 3 give the key {3, 7} whichever way round
      // Bullet has them. The swap is carried through to velocities, normals and points below.
      bool swapped = r0->collider->id() > r1->collider->id();
      PairKey key = swapped ? PairKey{r1->collider->id(), r0->collider->id()} : PairKey{r0->collider->id(), r1->collider->id()};
      // A gap of 0.015 does not start a touch, but it keeps one going for a pair already in
      // `previous`.
      if (pt.getDistance() >= kContactOffset && !wasTouching(key)) continue;
      // One manifold between compounds can mix several collider pairs, so a new entry starts
      // whenever the key changes. A key that comes back later makes a second entry, which is
      // merged away after the sort.
      if (current.empty() || !(current.back().key == key)) {
        ContactPair p;
        p.key = key;
        p.a = swapped ? r1->collider : r0->collider;
        p.b = swapped ? r0->collider : r1->collider;
        p.trigger = p.a->isTrigger || p.b->isTrigger;
        // Read after the step, so the solver's response is already in it. It is the velocity of
        // the centre of mass, without spin, and zero for anything that is not a rigid body.
        Vector3 v0 = rb0 ? FromBt(rb0->getLinearVelocity()) : Vector3{};
        Vector3 v1 = rb1 ? FromBt(rb1->getLinearVelocity()) : Vector3{};
        p.velocityA = swapped ? v1 : v0;
        p.velocityB = swapped ? v0 : v1;
        current.push_back(p);
      }
      ContactPair& p = current.back();
      // Points beyond the limit are dropped; the pair itself still counts.
      if (p.contactCount < Collision::kMaxContacts) {
        // Bullet's normal points from body 1 towards body 0; ours from b towards a.
        ContactPoint& c = p.contacts[p.contactCount++];
        Vector3 normal = FromBt(pt.m_normalWorldOnB);
        c.normal = swapped ? -normal : normal;
        // The point is taken on b's surface, and after a swap b is Bullet's body 0, its side A.
        c.point = FromBt(swapped ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
        c.separation = pt.getDistance();
      }
    }
  }
  // Brings equal keys together for the pass below, and gives the order that the merge in Dispatch
  // and the next step's search need.
  std::sort(current.begin(), current.end(), [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
  // One entry per pair: a pair may show up in several manifolds.
  size_t keep = 0;
  // `keep` counts the entries kept so far: keys [k1, k1, k2] become [k1, k2] and the size 2. The
  // contacts of a dropped duplicate are not added to the entry that stays.
  for (size_t i = 0; i < current.size(); ++i) {
    if (keep > 0 && current[keep - 1].key == current[i].key) continue;
    if (keep != i) current[keep] = current[i];
    ++keep;
  }
  current.resize(keep);
}

void PhysicsWorld::Impl::Dispatch() {
  events.clear();
  size_t i = 0, j = 0;
  // Merges two sorted lists. With 1-2 and 3-4 before and 3-4 and 5-6 now, 1-2 gets an exit, 3-4
  // gets nothing and 5-6 gets an enter.
  while (i < previous.size() || j < current.size()) {
    if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
      events.push_back({previous[i++], false});
    } else if (i == previous.size() || current[j].key < previous[i].key) {
      events.push_back({current[j++], true});
    } else {
      ++i;
      ++j;
    }
  }
  // Swapped before the callbacks run, so a purge made by one of them acts on the list the next
  // step compares with. `events` holds copies and is not disturbed by it.
  previous.swap(current);
  // Callbacks may disable colliders (which purges their pairs from `previous`) or
  // deactivate objects; each event checks that both sides are still in the world.
  for (size_t k = 0; k < events.size(); ++k) {
    const ContactPair& p = events[k].pair;
    bool enter = events[k].enter;
    Collider* a = p.a;
    Collider* b = p.b;
    if (!a->record_ || !b->record_) continue;
    if (p.trigger) {
      DeliverTrigger(*a, *b, a->record_->owner, enter);
      // The first side's callback may have disabled either collider, so both are checked again
      // before the second side is told.
      if (!a->record_ || !b->record_) continue;
      DeliverTrigger(*b, *a, b->record_->owner, enter);
      continue;
    }
    Collision forA;
    BodyRecord* ownerB = b->record_->owner;
    forA.collider = b;
    forA.rigidbody = ownerB ? ownerB->rb : nullptr;
    forA.gameObject = ownerB ? &ownerB->rb->gameObject() : &b->gameObject();
    // With A moving at (5, 0, 0) and B at rest, A is told (-5, 0, 0) and B (5, 0, 0). In an exit
    // the velocities are those stored by the last step in which the pair touched.
    forA.relativeVelocity = p.velocityB - p.velocityA;
    forA.contactCount = enter ? p.contactCount : 0;
    for (int c = 0; c < forA.contactCount; ++c) forA.contacts[static_cast<size_t>(c)] = p.contacts[c];
    DeliverCollision(*a, forA, a->record_->owner, enter);
    if (!a->record_ || !b->record_) continue;
    Collision forB = forA;
    // Looked up after A's callback, which may have changed the record.
    BodyRecord* ownerA = a->record_->owner;
    forB.collider = a;
    forB.rigidbody = ownerA ? ownerA->rb : nullptr;
    forB.gameObject = ownerA ? &ownerA->rb->gameObject() : &a->gameObject();
    forB.relativeVelocity = -forA.relativeVelocity;
    for (int c = 0; c < forB.contactCount; ++c) forB.contacts[static_cast<size_t>(c)].normal = -forB.contacts[static_cast<size_t>(c)].normal;
    DeliverCollision(*b, forB, b->record_->owner, enter);
  }
}

}  // namespace kw::engine
