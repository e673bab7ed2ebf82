#include "tools/autopilot/DriveWorld.h"

#include <cmath>

#include "content/vehicles/VehicleBuilder.h"
#include "platform/carkit.h"
#include "platform/engine.h"
#include "tools/autopilot/Vehicles.h"

namespace kw::tools {

using namespace kw::engine;
namespace lv = content::levels;

namespace {

float PingPong(float t, float length) {
  if (length <= 0) return 0;
  float m = std::fmod(t, 2 * length);
  if (m < 0) m += 2 * length;
  return length - std::fabs(m - length);
}

// The moving-prop rules of the level scenes, per frame.
class PropMotion : public Behaviour {
 public:
  lv::Prop prop;
  void Update() override {
    Transform& t = transform();
    if (prop.rotateItAll) {
      const auto& r = *prop.rotateItAll;
      t.Rotate({r.speed * r.x, r.speed * r.y, r.speed * r.z});
    }
    if (prop.rotattionScript) t.Rotate({0, 1, 0});
    if (prop.upDownMovements) {
      Vector3 p = t.position();
      t.SetPosition({p.x, PingPong(Time::time, 3), p.z});
    }
    if (prop.mathScript) t.SetPosition({PingPong(Time::time * prop.mathScript->speed, prop.mathScript->magnitude), 0, 0});
    if (prop.zerpos) t.SetPosition({0, 0, 0});
  }
};

class FailMark : public Behaviour {};
class SwitchMark : public Behaviour {
 public:
  Object* linked = nullptr;
};

// What the vehicle meets: obstacle hits (each obstacle once), the finish, fail zones,
// switches.
class Judge : public Behaviour {
 public:
  int hits = 0;
  bool finish = false, fail = false;
  void OnCollisionEnter(const Collision& c) override {
    if (!c.gameObject || finish || !lv::IsObstacleTag(c.gameObject->tag())) return;
    ++hits;
    c.gameObject->SetTag("Untagged");
  }
  void OnTriggerEnter(Collider& other) override {
    Object& o = other.gameObject();
    if (o.CompareTag("Finish_Point")) finish = true;
    if (o.GetComponent<FailMark>()) fail = true;
    if (auto* s = o.GetComponent<SwitchMark>(); s && s->linked) s->linked->SetActive(true);
  }
};

Quaternion RotOf(Vector3 euler) { return Quaternion::Euler(euler.x, euler.y, euler.z); }

Object* Piece(const std::string& name, Object* root, const lv::Pose& pose, Vector3 size, bool trigger,
              bool solid = true) {
  auto* o = Object::Create(name, root);
  o->transform().SetLocalPosition(pose.pos);
  o->transform().SetLocalRotation(RotOf(pose.rot));
  if (solid) {
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->center = {0, size.y * 0.5f, 0};
    c->isTrigger = trigger;
  }
  return o;
}

void BuildLayout(const lv::LevelLayout& l) {
  Runtime::BuildScope scope;
  auto* root = Object::Create("Layout");
  root->transform().SetLocalScale({lv::kLayoutScale, lv::kLayoutScale, lv::kLayoutScale});
  Vector2 g = l.theme.groundSize;
  Piece("Ground", root, {{0, -2, 0}, {}}, {g.x + 400, 2, g.y + 400}, false);
  Piece("Finish", root, l.finish.pose, l.finish.size, true)->SetTag("Finish_Point");
  for (const lv::Obstacle& ob : l.obstacles) {
    auto* o = Piece("Obstacle", root, ob.pose, ob.size, false);
    o->SetTag(ob.tag.empty() ? lv::DefaultTag(ob.kind) : ob.tag);
  }
  auto addProp = [&](const lv::Prop& p) {
    auto* o = Piece("Prop", root, p.pose, p.size, false, p.solid);
    if (!p.tag.empty()) o->SetTag(p.tag);
    if (p.rotateItAll || p.rotattionScript || p.upDownMovements || p.mathScript || p.zerpos)
      o->AddComponent<PropMotion>()->prop = p;
    return o;
  };
  for (const lv::Prop& p : l.props) addProp(p);
  for (const lv::Zone& z : l.failZones) Piece("Fail", root, z.pose, z.size, true)->AddComponent<FailMark>();
  for (const lv::Checkpoint& c : l.checkpoints) Piece("Checkpoint", root, c.zone.pose, c.zone.size, true);
  for (const lv::Thrower& t : l.throwers) Piece("Thrower", root, t.zone.pose, t.zone.size, false);
  for (const lv::SwitchTrigger& s : l.switches) {
    auto* linked = addProp(s.linked);
    linked->SetActive(false);
    Piece("Switch", root, s.zone.pose, s.zone.size, true)->AddComponent<SwitchMark>()->linked = linked;
  }
}

void ApplyKeys(uint8_t flags, uint8_t previous) {
  InputState& s = Input::State();
  s.BeginFrame();
  s.SetKey(KeyCode::Up, flags & lv::kGas);
  s.SetKey(KeyCode::Space, flags & lv::kBrake);
  s.SetKey(KeyCode::Left, flags & lv::kLeft);
  s.SetKey(KeyCode::Right, flags & lv::kRight);
  // A gear press is one key stroke: down at its step, up again after it.
  s.SetKey(KeyCode::R, (flags & lv::kShift) != 0 && (previous & lv::kShift) == 0);
}

}  // namespace

struct DriveWorld::Impl {
  std::unique_ptr<PrefsStore> store = PrefsStore::InMemory();
  std::unique_ptr<Runtime> runtime;
  kit::CarController* car = nullptr;
  Judge* judge = nullptr;
  VehicleSpec spec;

  void Begin(const lv::LevelLayout& layout, int vehicle, StartShift shift) {
    car = nullptr;
    runtime.reset();
    store = PrefsStore::InMemory();
    Prefs::Use(store.get());
    Input::State() = {};
    runtime = std::make_unique<Runtime>();
    PhysicsWorld::Instance().Reset();
    runtime->AddService(&PhysicsWorld::Instance());
    kit::CarKit::RegisterPlayerVehicle(nullptr);
    BuildLayout(layout);
    spec = SpecOf(vehicle);
    Runtime::BuildScope scope;
    Object* v = content::BuildVehicle(vehicle);
    v->SetTag("Player");
    Quaternion rot = RotOf(layout.spawn.rot);
    Vector3 pos = layout.spawn.pos * lv::kLayoutScale;
    if (shift.sideways != 0 || shift.degrees != 0) {
      pos = pos + rot * Vector3{shift.sideways, 0, 0};
      rot = rot * Quaternion::AngleAxis(shift.degrees, Vector3::Up());
    }
    v->transform().SetPositionAndRotation(pos, rot);
    car = v->GetComponent<kit::CarController>();
    judge = v->AddComponent<Judge>();
  }

  void End() {
    runtime->RemoveService(&PhysicsWorld::Instance());
    runtime.reset();
    PhysicsWorld::Instance().Reset();
    Prefs::Use(nullptr);
    Input::State() = {};
  }

  CarState State() const {
    CarState s;
    const Transform& t = car->transform();
    Vector3 f = t.forward();
    Vector3 p = t.position() + f * spec.rearAxleZ;
    s.rearAxle = {p.x, p.z, std::atan2(f.x, f.z)};
    s.speed = car->speedKmh() / 3.6f;
    s.steerDegrees = car->wheelState(kit::WheelPosition::FrontLeft).steerDegrees;
    s.direction = car->direction();
    s.changingGear = car->changingGear();
    s.time = Time::time;
    return s;
  }

  // One step; true once the run is over.
  bool Step(uint8_t flags, uint8_t previous, DriveResult& r) {
    ApplyKeys(flags, previous);
    r.inputs.push_back(flags);
    runtime->Frame(0.02f);
    ++r.steps;
    r.hits = judge->hits;
    r.failZone = r.failZone || judge->fail;
    if (judge->finish) r.reachedFinish = true;
    return r.reachedFinish || r.failZone;
  }
};

DriveWorld::DriveWorld() : impl_(std::make_unique<Impl>()) {}
DriveWorld::~DriveWorld() = default;

DriveResult DriveWorld::Autodrive(const lv::LevelLayout& layout, int vehicle, const Path& path,
                                  const std::vector<TimedGate>& gates, StartShift shift, float maxSeconds) {
  Impl& w = *impl_;
  w.Begin(layout, vehicle, shift);
  Autopilot pilot(path, w.spec.drive);
  pilot.gates = gates;
  DriveResult r;
  uint8_t previous = 0;
  const int maxSteps = static_cast<int>(maxSeconds / 0.02f);
  while (r.steps < maxSteps) {
    uint8_t flags = pilot.Step(w.State());
    if (r.steps > 10) r.maxError = std::max(r.maxError, pilot.crossTrackError());
    if (w.Step(flags, previous, r)) break;
    previous = flags;
  }
  r.finished = r.reachedFinish && r.hits == 0 && !r.failZone;
  w.End();
  return r;
}

DriveResult DriveWorld::Replay(const lv::LevelLayout& layout, int vehicle, const std::vector<uint8_t>& inputs) {
  Impl& w = *impl_;
  w.Begin(layout, vehicle, {});
  DriveResult r;
  uint8_t previous = 0;
  for (size_t i = 0; i < inputs.size() + 50; ++i) {
    uint8_t flags = i < inputs.size() ? inputs[i] : lv::kBrake;
    if (w.Step(flags, previous, r)) break;
    previous = flags;
  }
  r.finished = r.reachedFinish && r.hits == 0 && !r.failZone;
  w.End();
  return r;
}

}  // namespace kw::tools
