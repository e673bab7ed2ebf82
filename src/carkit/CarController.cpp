#include "carkit/CarController.h"

#include "engine/physics/BulletBridge.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "carkit/CarKit.h"

namespace kw::kit {

namespace {

using engine::Quaternion;
using engine::Vector3;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A child's position in its ancestor's frame, from local values only: the same every
// step unless the wheel really moved on the car.
Vector3 PositionIn(const engine::Transform& child, const engine::Transform& ancestor) {
  Vector3 p{};
  const engine::Transform* t = &child;
  while (t && t != &ancestor) {
    p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
    t = t->parent();
  }
  return t ? Vector3::Scale(ancestor.lossyScale(), p) : Vector3{};
}

constexpr float kGravity = 9.81f;
constexpr float kMaxCamber = 30.0f;
constexpr float kMaxSuspension = 1.0f;

WorldVehicleRaycaster& DefaultRaycaster() {
  static WorldVehicleRaycaster r;
  return r;
}

// A wheel's values as the raycast vehicle takes them, in chassis (centre-of-mass) space.
struct WheelGeometry {
  Vector3 connectionCS;
  float restLength = 0;
  float radius = 0;
  float lateralShift = 0;  // along chassis x: where camber moved the contact patch
  bool operator==(const WheelGeometry&) const = default;
};

}  // namespace

struct CarController::Native {
  // Bullet asks through this; it forwards to the car's VehicleRaycaster.
  struct Adapter : btVehicleRaycaster {
    CarController* car = nullptr;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
      WheelRayHit hit;
      if (!car->raycaster()->CastRay(FromBt(from), FromBt(to), car->body_.Get(), hit)) return nullptr;
      result.m_hitPointInWorld = ToBt(hit.pointWS);
      result.m_hitNormalInWorld = ToBt(hit.normalWS);
      result.m_distFraction = hit.fraction;
      return this;  // the vehicle only asks whether something was hit
    }
  };
  Adapter adapter;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRigidBody* chassis = nullptr;
  std::array<int, 4> index{-1, -1, -1, -1};  // WheelPosition -> Bullet wheel
  std::array<WheelGeometry, 4> applied{};
  std::array<float, 4> appliedFriction{};
};

CarController::CarController() : native_(std::make_unique<Native>()) { native_->adapter.car = this; }
CarController::~CarController() = default;

VehicleRaycaster* CarController::raycaster() const { return raycaster_ ? raycaster_ : &DefaultRaycaster(); }

void CarController::SetInput(float throttle, float brake, float steer) {
  throttle_ = engine::Mathf::Clamp01(throttle);
  brake_ = engine::Mathf::Clamp01(brake);
  steer_ = engine::Mathf::Clamp(steer, -1.0f, 1.0f);
}

void CarController::ChangeGear(int newDirection) {
  int d = newDirection < 0 ? -1 : 1;
  if (changingGear() ? d == targetDirection_ : d == direction_) return;
  targetDirection_ = d;
  if (tuning.gearChangeSeconds <= 0) {
    direction_ = d;
    gearTimer_ = 0;
  } else {
    gearTimer_ = tuning.gearChangeSeconds;
  }
}

float CarController::speedKmh() const {
  engine::Rigidbody* rb = body_.Get();
  if (!rb) return 0;
  return Vector3::Dot(rb->velocity(), transform().forward()) * 3.6f;
}

void CarController::Awake() {
  engine::Rigidbody* rb = gameObject().GetComponent<engine::Rigidbody>();
  if (!rb) {
    rb = gameObject().AddComponent<engine::Rigidbody>();
  }
  if (rb->mass() == 1.0f) rb->SetMass(tuning.mass);  // untouched default: the model's mass
  rb->centerOfMass = tuning.centreOfMass;
  body_ = engine::Ref<engine::Rigidbody>(rb);
  bool any = std::any_of(wheels.begin(), wheels.end(), [](WheelCollider* w) { return w != nullptr; });
  if (!any)
    for (WheelCollider* w : gameObject().GetComponentsInChildren<WheelCollider>(true))
      if (!wheels[static_cast<size_t>(w->position)]) wheels[static_cast<size_t>(w->position)] = w;
}

void CarController::OnDisable() { DropVehicle(); }

void CarController::DropVehicle() {
  if (native_->vehicle) engine::BulletBridge::RemoveAction(engine::PhysicsWorld::Instance(), native_->vehicle.get());
  native_->vehicle.reset();
  native_->chassis = nullptr;
  native_->index.fill(-1);
}

bool CarController::EnsureVehicle() {
  engine::Rigidbody* rb = body_.Get();
  // A kinematic chassis has no mass for Bullet's suspension to divide by: the vehicle
  // stands down until the body is dynamic again.
  btRigidBody* chassis = rb && rb->isActiveAndEnabled() && !rb->isKinematic() ? engine::BulletBridge::Body(*rb) : nullptr;
  auto& world = engine::PhysicsWorld::Instance();
  if (native_->vehicle && (chassis != native_->chassis || !engine::BulletBridge::HasAction(world, native_->vehicle.get()))) DropVehicle();
  if (!chassis) return false;
  if (native_->vehicle) return true;

  btRaycastVehicle::btVehicleTuning t;
  t.m_suspensionStiffness = tuning.suspensionStiffness;
  t.m_suspensionCompression = tuning.suspensionCompression;
  t.m_suspensionDamping = tuning.suspensionDamping;
  t.m_frictionSlip = tuning.frictionSlip;
  t.m_maxSuspensionForce = tuning.maxSuspensionForce;
  native_->vehicle = std::make_unique<btRaycastVehicle>(t, chassis, &native_->adapter);
  native_->vehicle->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z, as our transforms
  native_->chassis = chassis;
  int n = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (!wheels[i]) continue;
    // Down the suspension; the axle points left so that Bullet's forward is our +z.
    native_->vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.1f, 0.3f, t,
                               wheels[i]->isFront());
    native_->index[i] = n++;
  }
  ApplyWheelSettings(true);
  engine::BulletBridge::AddAction(world, native_->vehicle.get(), rb);
  return true;
}

float CarController::steerLimitDegrees(float speedKmh) const {
  const float v = speedKmh / 3.6f;
  if (wheelbase_ <= 0 || tuning.steerGripAccel <= 0 || v * v < 1e-3f) return tuning.maxSteerAngle;
  // A bicycle model's turn at speed v and lock d pulls v² tan(d) / wheelbase sideways.
  const float grip = std::atan(tuning.steerGripAccel * wheelbase_ / (v * v)) * engine::Mathf::Rad2Deg;
  return std::min(tuning.maxSteerAngle, grip);
}

void CarController::ApplyWheelSettings(bool force) {
  btRaycastVehicle* v = native_->vehicle.get();
  float frontZ = 0, rearZ = 0;
  int fronts = 0, rears = 0;
  const float sag = kGravity / (4.0f * std::max(tuning.suspensionStiffness, 0.1f));
  for (size_t i = 0; i < 4; ++i) {
    int idx = native_->index[i];
    WheelCollider* w = wheels[i];
    if (idx < 0 || !w) continue;
    float camber = engine::Mathf::Clamp(w->camber, -kMaxCamber, kMaxCamber) * engine::Mathf::Deg2Rad;
    float travel = engine::Mathf::Clamp(w->suspensionDistance, 0.0f, kMaxSuspension);
    float r = std::max(w->radius, 0.01f);
    WheelGeometry g;
    g.radius = r * std::cos(camber);
    // Positive camber tilts the top in, so the contact patch moves out.
    g.lateralShift = (w->isLeft() ? -1.0f : 1.0f) * r * std::sin(camber);
    // The top of travel, in the root's frame, then relative to the centre of mass.
    Vector3 local = PositionIn(w->transform(), transform()) + Vector3{0, WheelCollider::kReferenceSuspension, 0};
    g.connectionCS = local + Vector3{g.lateralShift, 0, 0} - tuning.centreOfMass;
    // At rest the springs carry a quarter of the car each and sag by g / (4 k), which
    // leaves the wheel `travel` below the top.
    g.restLength = travel + sag;
    (w->isFront() ? frontZ : rearZ) += g.connectionCS.z;
    ++(w->isFront() ? fronts : rears);
    if (!force && g == native_->applied[i] && w->friction == native_->appliedFriction[i]) continue;
    native_->applied[i] = g;
    native_->appliedFriction[i] = w->friction;
    btWheelInfo& wi = v->getWheelInfo(idx);
    wi.m_chassisConnectionPointCS = ToBt(g.connectionCS);
    wi.m_suspensionRestLength1 = g.restLength;
    wi.m_maxSuspensionTravelCm = g.restLength * 100.0f;
    wi.m_wheelsRadius = g.radius;
    wi.m_frictionSlip = tuning.frictionSlip * std::max(w->friction, 0.0f);
    wi.m_suspensionStiffness = tuning.suspensionStiffness;
    wi.m_wheelsDampingCompression = tuning.suspensionCompression;
    wi.m_wheelsDampingRelaxation = tuning.suspensionDamping;
    wi.m_maxSuspensionForce = tuning.maxSuspensionForce;
    wi.m_rollInfluence = tuning.rollInfluence;
  }
  wheelbase_ = fronts && rears ? std::fabs(frontZ / static_cast<float>(fronts) - rearZ / static_cast<float>(rears)) : 0.0f;
}

void CarController::Update() {
  if (externalInput) return;
  if (CarKit::GetPlayerVehicle() != this) {
    throttle_ = brake_ = steer_ = 0;
    return;
  }
  DriverInput in = CarKit::ReadDriverInput();
  throttle_ = in.throttle;
  brake_ = in.brake;
  steer_ = in.steer;
  // The way asked for by the keys or triggers: in this gear it drives; the other way
  // brakes while the car still rolls this way, then changes gear (and drives once the
  // change is through).
  const int g = gear();
  const float with = g > 0 ? in.forward : in.backward, against = g > 0 ? in.backward : in.forward;
  throttle_ = std::max(throttle_, with);
  if (against > 0 && with == 0) {
    if (speedKmh() * static_cast<float>(g) > kStoppedKmh) brake_ = std::max(brake_, against);
    else ChangeGear(-g);
  } else if (against > 0) {
    brake_ = std::max(brake_, against);
  }
  bool pad = engine::Input::gamepadConnected() && engine::Input::GetGamepadButton(engine::GamepadButton::Y);
  if (in.gearToggle || (pad && !padGearHeld_)) ToggleGear();
  padGearHeld_ = pad;
}

void CarController::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime;
  if (auto* b = body_.Get()) {
    stepStartVelocity_ = b->velocity();
    stepStartAngular_ = b->angularVelocity();
  }
  if (gearTimer_ > 0) {
    gearTimer_ -= dt;
    if (gearTimer_ <= 1e-6f) {
      gearTimer_ = 0;
      direction_ = targetDirection_;
    }
  }
  engine::Rigidbody* rb = body_.Get();
  if (!EnsureVehicle()) return;
  ApplyWheelSettings(false);
  btRaycastVehicle* v = native_->vehicle.get();

  // Drive: cut while the gear changes and past the speed limit of the direction.
  float speed = speedKmh();
  float drive = changingGear() ? 0.0f : throttle_ * tuning.enginePower * static_cast<float>(direction_);
  const bool atLimit = (direction_ > 0 && speed >= tuning.maxSpeedKmh) || (direction_ < 0 && -speed >= tuning.maxReverseKmh);
  if (atLimit) drive = 0;
  // Bullet brakes a wheel only while it has no drive, and takes the brake as an impulse.
  // No pedal (or a gear change under way) slows the car as engine braking does; at the
  // speed limit with the throttle held it only rolls, so the speed does not saw.
  const float mass = rb ? rb->mass() : tuning.mass;
  float brakeN = 0;
  if (brake_ > 0) brakeN = brake_ * tuning.brakeForce;
  else if (drive == 0) brakeN = mass * (atLimit && throttle_ > 0 ? tuning.rollingDecel : tuning.coastDecel);
  if (brake_ > 0) drive = 0;
  int n = v->getNumWheels();
  for (int i = 0; i < n; ++i) {
    v->applyEngineForce(drive / static_cast<float>(n), i);
    v->setBrake(brakeN * dt / static_cast<float>(n), i);
  }

  float target = steer_ * steerLimitDegrees(speed);
  steerAngle_ = engine::Mathf::MoveTowards(steerAngle_, target, tuning.steerSpeed * dt);
  for (size_t i = 0; i < 4; ++i)
    if (native_->index[i] >= 0 && wheels[i] && wheels[i]->isFront())
      v->setSteeringValue(steerAngle_ * engine::Mathf::Deg2Rad, native_->index[i]);
}

WheelState CarController::wheelState(WheelPosition p) const {
  WheelState s;
  int idx = native_->index[static_cast<size_t>(p)];
  if (!native_->vehicle || idx < 0) return s;
  const btWheelInfo& wi = native_->vehicle->getWheelInfo(idx);
  s.grounded = wi.m_raycastInfo.m_isInContact;
  s.contactPointWS = FromBt(wi.m_raycastInfo.m_contactPointWS);
  s.suspensionLength = wi.m_raycastInfo.m_suspensionLength;
  s.radius = wi.m_wheelsRadius;
  s.steerDegrees = wi.m_steering * engine::Mathf::Rad2Deg;
  s.spinDegrees = wi.m_rotation * engine::Mathf::Rad2Deg;
  return s;
}

void CarController::LateUpdate() { UpdateVisualWheels(); }

void CarController::UpdateVisualWheels() {
  btRaycastVehicle* v = native_->vehicle.get();
  if (!v) {
    PoseStandingWheels();
    return;
  }
  const Quaternion chassisRot = transform().rotation();
  // Placed from the last step's suspension, as Bullet would, without touching its
  // wheel state (its own transform update clears the contact flags).
  const btTransform& chassis = native_->chassis->getWorldTransform();
  const Vector3 down = FromBt(chassis.getBasis() * btVector3(0, -1, 0));
  for (size_t i = 0; i < 4; ++i) {
    int idx = native_->index[i];
    WheelCollider* w = wheels[i];
    if (idx < 0 || !w || !w->visualWheel) continue;
    const btWheelInfo& wi = v->getWheelInfo(idx);
    Vector3 centre = FromBt(chassis * wi.m_chassisConnectionPointCS) + down * wi.m_raycastInfo.m_suspensionLength;
    // Bullet's wheel centre sits over the moved contact patch; the hub is back inboard.
    Vector3 hub = centre - chassisRot * Vector3{native_->applied[i].lateralShift, 0, 0};
    float camber = engine::Mathf::Clamp(w->camber, -kMaxCamber, kMaxCamber);
    float roll = w->isLeft() ? -camber : camber;  // top of the wheel towards the car
    Quaternion rot = chassisRot * Quaternion::AngleAxis(wi.m_steering * engine::Mathf::Rad2Deg, Vector3::Up()) *
                     Quaternion::AngleAxis(roll, Vector3::Forward()) *
                     Quaternion::AngleAxis(std::fmod(wi.m_rotation * engine::Mathf::Rad2Deg, 360.0f), Vector3::Right());
    w->visualWheel->SetPositionAndRotation(hub, rot);
    restSpin_[i] = std::fmod(wi.m_rotation * engine::Mathf::Rad2Deg, 360.0f);
    restSteer_[i] = wi.m_steering * engine::Mathf::Rad2Deg;
  }
}

void CarController::PoseStandingWheels() {
  for (size_t i = 0; i < 4; ++i) {
    WheelCollider* w = wheels[i];
    if (!w || !w->visualWheel || w->visualWheel->parent() != &w->transform()) continue;
    // Hanging at rest: a longer travel lowers the wheel from its hub mark by the
    // difference (on the ground that is the body rising), camber tilts it.
    float travel = engine::Mathf::Clamp(w->suspensionDistance, 0.0f, kMaxSuspension);
    float camber = engine::Mathf::Clamp(w->camber, -kMaxCamber, kMaxCamber);
    float roll = w->isLeft() ? -camber : camber;
    Quaternion rot = Quaternion::AngleAxis(restSteer_[i], Vector3::Up()) * Quaternion::AngleAxis(roll, Vector3::Forward()) *
                     Quaternion::AngleAxis(restSpin_[i], Vector3::Right());
    // Only on a change: a parked car's wheels are static geometry, batched once.
    const Vector3 hub{0, WheelCollider::kReferenceSuspension - travel, 0};
    if (w->visualWheel->localPosition() != hub) w->visualWheel->SetLocalPosition(hub);
    if (w->visualWheel->localRotation() != rot) w->visualWheel->SetLocalRotation(rot);
  }
}

float CarController::standingLift() const {
  float lift = 0;
  for (WheelCollider* w : wheels)
    if (w) lift = std::max(lift, engine::Mathf::Clamp(w->suspensionDistance, 0.0f, kMaxSuspension) - WheelCollider::kReferenceSuspension);
  return lift;
}

}  // namespace kw::kit
