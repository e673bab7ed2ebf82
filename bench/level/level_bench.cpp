// A level scene with a dense layout (220 obstacles and props, zones, a thrower): the
// scene load (scene build, layout, the 13 vehicles, first frame) and a steady driving
// frame headless, beside the bare Bullet step of the same bodies in the same run.
// Budgets: load at most 20 ms; a frame at most 1 ms and 1.5 x bare Bullet, with no heap
// allocation.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/lib/GameSession.h"
#include "platforms/headless/NullRenderer.h"
#include "content/levels/LevelLayout.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "api/engine.h"
#include "support/AllocCounter.h"

namespace {

using namespace kw::engine;
namespace lv = kw::content::levels;
constexpr float kStep = 0.02f;

lv::LevelLayout DenseLayout() {
  lv::LevelLayout l;
  l.spawn.pos = {0, 0, 0};
  l.finish = {{{0, 0, 400}, {}}, {14, 4, 16}};
  l.theme.groundSize = {200, 460};
  const lv::ObstacleKind kinds[] = {lv::ObstacleKind::Cone, lv::ObstacleKind::Bollard, lv::ObstacleKind::Barrel,
                                    lv::ObstacleKind::Tyre, lv::ObstacleKind::Block};
  for (int i = 0; i < 180; ++i) {
    lv::Obstacle o;
    o.kind = kinds[i % 5];
    o.pose.pos = {(i % 2 ? 14.0f : -14.0f) + static_cast<float>(i % 7), 0, 10.0f + 2.1f * static_cast<float>(i)};
    o.size = {1.5f, 2.0f, 1.5f};
    l.obstacles.push_back(o);
  }
  for (int i = 0; i < 20; ++i) {
    lv::Obstacle car;
    car.kind = lv::ObstacleKind::Car;
    car.pose = {{-40.0f, 0, 20.0f * static_cast<float>(i)}, {0, 90, 0}};
    car.size = {5.4f, 4.4f, 12.6f};
    l.obstacles.push_back(car);
  }
  for (int i = 0; i < 20; ++i) {
    lv::Prop p;
    p.pose.pos = {60, 0, 20.0f * static_cast<float>(i)};
    if (i % 5 == 0) p.rotateItAll = lv::RotateItAllValues{0, 1, 0, 1};  // a few turn
    l.props.push_back(p);
  }
  for (int i = 0; i < 4; ++i) l.failZones.push_back({{{-80, 0, 100.0f * static_cast<float>(i)}, {}}, {20, 2, 60}});
  l.checkpoints.push_back({{{{0, 0, 200}, {}}, {30, 6, 4}}, 1});
  l.throwers.push_back({{{{40, 0, 50}, {}}, {8, 1.5f, 8}}, 10});
  return l;
}

// The bench's own assets folder with the dense layout as level 0 of scene "1".
void WriteAssets() {
  static bool done = false;
  if (done) return;
  done = true;
  auto dir = std::filesystem::temp_directory_path() / "kerbwise-level-bench";
  std::filesystem::create_directories(dir / "levels");
  lv::LevelFile f;
  f.scene = "1";
  f.layouts.push_back(DenseLayout());
  std::string error;
  if (!lv::WriteLevels((dir / "levels").string(), f, error)) std::fprintf(stderr, "%s\n", error.c_str());
  lv::SetAssetsDir(dir.string());
}

struct Session {
  std::unique_ptr<kw::app::GameSession> session;
  Session() {
    Log::ClearSinks();
    WriteAssets();
    kw::app::Options options;
    options.headless = true;
    std::string error;
    session = kw::app::GameSession::Open(
        options, kw::app::GameSession::Setup{.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    Log::ClearSinks();
    Prefs::SetInt(kw::game::keys::kLevel, 0);
    session->runtime().Boot("1");
    session->runtime().Frame(kStep);
  }
  Runtime& runtime() { return session->runtime(); }
};

void Level_Load(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    SceneManager::LoadScene("1");
    s.runtime().Frame(kStep);  // the switch: old scene out, new one built
    s.runtime().Frame(kStep);  // first frame: the level start
  }
  state.counters["objects"] = static_cast<double>(s.runtime().objectCount());
}
BENCHMARK(Level_Load)->Name("Level/SceneLoad_Dense")->Unit(benchmark::kMillisecond);

// The car the run chose, driving a steady circle from its own input.
kw::kit::CarController* Drive(Session& s) {
  for (int i = 0; i < 10; ++i) s.runtime().Frame(kStep);
  auto* car = kw::kit::CarKit::GetPlayerVehicle();
  car->externalInput = true;
  car->SetInput(0.5f, 0, 0.6f);
  for (int i = 0; i < 150; ++i) s.runtime().Frame(kStep);
  return car;
}

// Bare Bullet with the same static bodies as the running scene and a raycast car.
struct Bare {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btCompoundShape compound{false, 0};
  std::unique_ptr<btRigidBody> chassis;
  btDefaultVehicleRaycaster raycaster{&world};
  std::unique_ptr<btRaycastVehicle> vehicle;

  explicit Bare(Runtime& rt) {
    world.setGravity(btVector3(0, -9.81f, 0));
    for (auto* c : rt.FindObjectsOfType<BoxCollider>()) {
      if (c->attachedRigidbody()) continue;
      Vector3 s = Vector3::Scale(c->size, c->transform().lossyScale()) * 0.5f;
      shapes.push_back(std::make_unique<btBoxShape>(btVector3(s.x, s.y, s.z)));
      Vector3 p = c->transform().position();
      Quaternion q = c->transform().rotation();
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
      if (c->isTrigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(o.get());
      objects.push_back(std::move(o));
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
    btRaycastVehicle::btVehicleTuning t;
    vehicle = std::make_unique<btRaycastVehicle>(t, chassis.get(), &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    for (int p = 0; p < 4; ++p) {
      bool left = p % 2 == 0, front = p < 2;
      vehicle->addWheel(btVector3(left ? -0.8f : 0.8f, 0.12f, front ? 1.3f : -1.3f) - com, btVector3(0, -1, 0),
                        btVector3(-1, 0, 0), 0.2f, 0.34f, t, front);
    }
    world.addAction(vehicle.get());
    for (int i = 0; i < 100; ++i) Step();
  }
  ~Bare() {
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

// One frame of 0.02 s (one fixed step) of the level, beside one bare Bullet step. Arg 1:
// logic and physics only (the null renderer's frame collection taken out); arg 0: the
// whole headless frame.
void Level_Frame(benchmark::State& state) {
  Session s;
  Drive(s);
  if (state.range(0) == 1) s.runtime().RemoveService(s.session->nullRenderer());
  Bare bare(s.runtime());
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0, bareSeconds = 0;
  uint64_t allocs = 0, frameAllocs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    uint64_t a0 = kw::bench::AllocationCount(), f0 = kw::bench::ThisThreadAllocationCount();
    s.runtime().Frame(kStep);
    allocs += kw::bench::AllocationCount() - a0;
    frameAllocs += kw::bench::ThisThreadAllocationCount() - f0;
    auto t1 = Clock::now();
    bare.Step();
    auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursSeconds / n * 1e6;
  state.counters["bare_us"] = bareSeconds / n * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
  // The frame's own (main thread), and everything the process allocated meanwhile.
  state.counters["allocs_per_frame"] = static_cast<double>(frameAllocs) / n;
  state.counters["allocs_all_threads"] = static_cast<double>(allocs) / n;
  state.counters["bodies"] = static_cast<double>(bare.objects.size());
}
BENCHMARK(Level_Frame)->Name("Level/DrivingFrame_OursAndBare")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
