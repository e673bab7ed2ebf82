// One fixed step of a level-like world: a driven car, 200 static boxes of a layout at
// 0.34 scale and 5 trigger zones, stepped through our layer (runtime frame of one
// fixed step: the car's controller, the physics world with its pushes, write-backs
// and contact diff) beside the same bodies in bare Bullet, in the same run. Budgets:
// ours at most 1.5 x bare Bullet, and no heap allocation per steady step, counted at
// every allocator entry point (Bullet allocates with malloc, not operator new). The
// bumping case drives the car into the obstacles over and over, so contact pairs and
// manifolds keep forming and ending.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "api/carkit.h"
#include "engine/physics/BulletArena.h"
#include "api/engine.h"
#include "support/AllocCounter.h"

namespace {

using namespace kw::engine;
constexpr float kStep = 0.02f;
constexpr int kStatics = 200;
constexpr int kTriggers = 5;
constexpr float kLayoutScale = 0.34f;

// Placement of static box i of the layout, in layout units (scaled by 0.34 in world).
void StaticBox(int i, Vector3& pos, Vector3& size) {
  int gx = i % 20, gz = i / 20;
  // A grid of 6.8 m cells in world units, the car starting in the middle of one.
  pos = {(static_cast<float>(gx) - 9.5f) * 20.0f, 1.5f, (static_cast<float>(gz) - 4.5f) * 20.0f};
  size = {2.0f + static_cast<float>(i % 3), 3.0f, 2.0f + static_cast<float>(i % 4)};
}
Vector3 TriggerPos(int i) { return {(i - 2) * 12.0f, 1, 6.0f}; }

// Drives among the obstacles from one to the next, across the grid: on touching the
// one it aims at it backs off for a second and aims at another. It meets others on its
// way, so pairs, manifolds and solver rows keep forming and ending.
class Bumper : public Behaviour {
 public:
  kw::kit::CarController* car = nullptr;
  int touches = 0;
  void FixedUpdate() override {
    Vector3 p, s;
    StaticBox(target_, p, s);
    Vector3 to = p * kLayoutScale - transform().position();
    Vector3 fwd = transform().forward();
    float angle = std::atan2(fwd.x * to.z - fwd.z * to.x, fwd.x * to.x + fwd.z * to.z) * Mathf::Rad2Deg;
    float steer = Mathf::Clamp(-angle / 30.0f, -1.0f, 1.0f);
    if (backing_ > 0 && --backing_ == 0) car->ChangeGear(1);
    car->SetInput(backing_ > 0 ? 0.6f : 0.8f, 0, backing_ > 0 ? -steer : steer);
  }
  void OnCollisionEnter(const Collision& c) override {
    if (!c.gameObject->CompareTag("Barrier")) return;
    ++touches;
    if (backing_ > 0) return;
    car->ChangeGear(-1);
    backing_ = 50;
    target_ = (target_ + 47) % kStatics;
  }

 private:
  int target_ = 93, backing_ = 0;
};

// --- Our layer -------------------------------------------------------------------------

struct OurLevel {
  Runtime runtime;
  kw::kit::CarController* car = nullptr;
  Bumper* bumper = nullptr;
  bool bumping = false;

  explicit OurLevel(bool bump = false) : bumping(bump) {
    runtime.AddService(&PhysicsWorld::Instance());
    runtime.RegisterScene("level", 0, [this] { Build(); });
    runtime.Boot("level");
    for (int i = 0; i < 100; ++i) runtime.Frame(kStep);  // settled, driving its circle
  }
  ~OurLevel() { runtime.RemoveService(&PhysicsWorld::Instance()); }

  void Build() {
    auto* ground = Object::Create("Ground");
    auto* gc = ground->AddComponent<BoxCollider>();
    gc->size = {200, 1, 200};
    gc->center = {0, -0.5f, 0};
    auto* layout = Object::Create("Layout");
    for (int i = 0; i < kStatics; ++i) {
      Vector3 p, s;
      StaticBox(i, p, s);
      auto* o = Object::Create("Barrier", layout);
      o->SetTag("Barrier");
      o->transform().SetLocalPosition(p);
      o->AddComponent<BoxCollider>()->size = s;
    }
    for (int i = 0; i < kTriggers; ++i) {
      auto* o = Object::Create("Zone");
      o->transform().SetPosition(TriggerPos(i));
      auto* c = o->AddComponent<BoxCollider>();
      c->size = {3, 2, 3};
      c->isTrigger = true;
    }
    layout->transform().SetLocalScale({kLayoutScale, kLayoutScale, kLayoutScale});

    auto* root = Object::Create("Car");
    root->transform().SetPosition({0, 0.36f, 0});
    root->AddComponent<Rigidbody>();
    car = root->AddComponent<kw::kit::CarController>();
    car->externalInput = true;
    car->SetInput(0.5f, 0, 0.6f);
    if (bumping) {
      bumper = root->AddComponent<Bumper>();
      bumper->car = car;
    }
    auto* body = Object::Create("Body", root);
    body->transform().SetLocalPosition({0, 0.35f, 0});
    body->AddComponent<BoxCollider>()->size = {1.7f, 0.6f, 4.0f};
    auto* cabin = Object::Create("Cabin", root);
    cabin->transform().SetLocalPosition({0, 0.8f, -0.3f});
    cabin->AddComponent<BoxCollider>()->size = {1.5f, 0.5f, 2.0f};
    for (int p = 0; p < 4; ++p) {
      auto* w = Object::Create("Wheel", root);
      auto* wc = w->AddComponent<kw::kit::WheelCollider>();
      wc->position = static_cast<kw::kit::WheelPosition>(p);
      w->transform().SetLocalPosition({wc->isLeft() ? -0.8f : 0.8f, 0, wc->isFront() ? 1.3f : -1.3f});
      wc->visualWheel = &Object::Create("Tyre", root)->transform();
      car->wheels[static_cast<size_t>(p)] = wc;
    }
  }

  void Step() { runtime.Frame(kStep); }
};

// --- The same bodies in bare Bullet ----------------------------------------------------

// Bullet's default vehicle raycaster hits the chassis its rays start in: the wheels then
// stand on the car itself and it never moves (nor meets anything). This one skips the
// chassis and triggers, as ours does, so both cars drive the same circle.
struct ChassisSkippingRaycaster : btVehicleRaycaster {
  btDynamicsWorld* world;
  const btCollisionObject* chassis = nullptr;
  btRigidBody fixedBody{0, nullptr, nullptr};  // what the wheels push on static geometry
  explicit ChassisSkippingRaycaster(btDynamicsWorld* w) : world(w) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      const btCollisionObject* skip;
      Callback(const btVector3& f, const btVector3& t, const btCollisionObject* s)
          : ClosestRayResultCallback(f, t), skip(s) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip || !o->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
      }
    } cb(from, to, chassis);
    world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    return body ? const_cast<btRigidBody*>(body) : &fixedBody;
  }
};

struct BareLevel {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCompoundShape compound{false, 0};
  std::unique_ptr<btRigidBody> chassis;
  ChassisSkippingRaycaster raycaster{&world};
  std::unique_ptr<btRaycastVehicle> vehicle;

  void AddStatic(btCollisionShape* shape, const btTransform& t, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(t);
    if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }

  BareLevel() {
    world.setGravity(btVector3(0, -9.81f, 0));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
    AddStatic(shapes.back().get(), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), false);
    for (int i = 0; i < kStatics; ++i) {
      Vector3 p, s;
      StaticBox(i, p, s);
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(s.x, s.y, s.z) * (0.5f * kLayoutScale)));
      AddStatic(shapes.back().get(), btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z) * kLayoutScale),
                false);
    }
    for (int i = 0; i < kTriggers; ++i) {
      Vector3 p = TriggerPos(i);
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(1.5f, 1, 1.5f)));
      AddStatic(shapes.back().get(), btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)), true);
    }
    kw::kit::CarTuning tuning;
    btVector3 com(0, -0.25f, 0);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.85f, 0.3f, 2.0f)));
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.35f, 0) - com), shapes.back().get());
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.75f, 0.25f, 1.0f)));
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, -0.3f) - com), shapes.back().get());
    btVector3 inertia;
    compound.calculateLocalInertia(tuning.mass, inertia);
    chassis = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(tuning.mass, nullptr, &compound, inertia));
    chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.36f, 0) + com));
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());
    raycaster.chassis = chassis.get();
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = tuning.suspensionStiffness;
    t.m_suspensionCompression = tuning.suspensionCompression;
    t.m_suspensionDamping = tuning.suspensionDamping;
    vehicle = std::make_unique<btRaycastVehicle>(t, chassis.get(), &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    float sag = 9.81f / (4 * tuning.suspensionStiffness);
    for (int p = 0; p < 4; ++p) {
      bool left = p % 2 == 0, front = p < 2;
      btVector3 cs(left ? -0.8f : 0.8f, 0.12f, front ? 1.3f : -1.3f);
      btWheelInfo& w = vehicle->addWheel(cs - com, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.12f + sag, 0.34f, t, front);
      w.m_maxSuspensionTravelCm = (0.12f + sag) * 100;
    }
    world.addAction(vehicle.get());
    for (int i = 0; i < 100; ++i) Step();
  }
  ~BareLevel() {
    world.removeAction(vehicle.get());
    world.removeRigidBody(chassis.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  void Step() {
    for (int i = 0; i < 4; ++i) {
      vehicle->applyEngineForce(0.5f * 3200.0f / 4, i);
      if (i < 2) vehicle->setSteeringValue(0.6f * 32.0f * 0.01745f, i);
    }
    world.stepSimulation(kStep, 0, kStep);
  }
};

void Quiet() { Log::ClearSinks(); }

void Physics_OurStep(benchmark::State& state) {
  Quiet();
  OurLevel level;
  kw::bench::AllocScope allocs;
  for (auto _ : state) level.Step();
  state.counters["allocs_per_step"] = static_cast<double>(allocs.Count()) / static_cast<double>(state.iterations());
}
BENCHMARK(Physics_OurStep)->Name("Physics/LevelStep_OurLayer")->Unit(benchmark::kMicrosecond);

// The car bumping into the obstacles: every touch is a new pair with its manifolds and
// solver rows, and still no allocation.
void Physics_BumpingStep(benchmark::State& state) {
  Quiet();
  OurLevel level(true);
  for (int i = 0; i < 500; ++i) level.Step();  // through the first few touches
  int touches0 = level.bumper->touches;
  kw::bench::AllocScope allocs;
  for (auto _ : state) level.Step();
  double n = static_cast<double>(state.iterations());
  double perStep = static_cast<double>(allocs.Count()) / n;
  state.counters["allocs_per_step"] = perStep;
  state.counters["touches_per_1000_steps"] = static_cast<double>(level.bumper->touches - touches0) / n * 1000.0;
  // How much of Bullet's reserve this level has ever needed, for sizing it.
  state.counters["reserve_used_kb"] = static_cast<double>(BulletArena::stats().carved) / 1024.0;
}
BENCHMARK(Physics_BumpingStep)->Name("Physics/LevelStep_Bumping")->Unit(benchmark::kMicrosecond);

void Physics_BareStep(benchmark::State& state) {
  BareLevel level;
  for (auto _ : state) level.Step();
}
BENCHMARK(Physics_BareStep)->Name("Physics/LevelStep_BareBullet")->Unit(benchmark::kMicrosecond);

// Both worlds stepped alternately in one loop, so the ratio compares like with like.
void Physics_Compare(benchmark::State& state) {
  Quiet();
  OurLevel ours;
  BareLevel bare;
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0, bareSeconds = 0;
  uint64_t oursAllocs = 0, bareAllocs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    uint64_t a0 = kw::bench::AllocationCount();
    ours.Step();
    uint64_t a1 = kw::bench::AllocationCount();
    auto t1 = Clock::now();
    bare.Step();
    auto t2 = Clock::now();
    bareAllocs += kw::bench::AllocationCount() - a1;
    oursAllocs += a1 - a0;
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursSeconds / n * 1e6;
  state.counters["bare_us"] = bareSeconds / n * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
  state.counters["allocs_per_step"] = static_cast<double>(oursAllocs) / n;
  // Bare Bullet in this process allocates from the reserve our world installed.
  state.counters["bare_allocs_per_step"] = static_cast<double>(bareAllocs) / n;
}
BENCHMARK(Physics_Compare)->Name("Physics/LevelStep_OursOverBare")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
