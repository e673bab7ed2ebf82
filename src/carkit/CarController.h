#pragma once
// A drivable vehicle: the controller on the vehicle's root object (next to its
// Rigidbody), four WheelCollider children, and visual wheels that follow them.
//
// The controller runs a Bullet raycast vehicle on the root's body: each physics step
// every wheel casts a ray down its suspension (through a swappable VehicleRaycaster),
// and the springs, drive, brake and tyre grip push the body. Input comes from the
// kit's controls while this is the registered player vehicle, or only from SetInput
// when `externalInput` is set (autopilot, replays, tests).
//
// Wheel geometry: a WheelCollider's object marks the wheel's hub as the car stands at
// rest with the default suspension distance (WheelCollider::kReferenceSuspension); the
// top of its travel is that much above it. A longer suspension lets the wheel hang
// lower, so it lifts the body by the difference. Camber tilts the wheel: its contact
// patch moves outwards by radius x sin(camber) and it stands radius x cos(camber) tall.
#include <array>
#include <memory>

#include "carkit/VehicleRaycaster.h"
#include "carkit/WheelCollider.h"
#include "api/engine.h"

namespace kw::kit {

// Handling of one vehicle model, set by the vehicle's builder. The suspension and grip
// started from Bullet's vehicle defaults (stiffness 5.88, compression 0.83, damping
// 0.88, friction slip 10.5, max force 6000 N); at 5.88 a 1,200 kg car sinks 0.42 m
// into its springs and wallows, so stiffness and damping are raised for a car that
// sags about 12 cm and settles without bouncing.
struct CarTuning {
  float mass = 1200.0f;           // kg
  float enginePower = 3200.0f;    // drive force at the wheels, N
  float brakeForce = 5000.0f;     // N
  float maxSteerAngle = 32.0f;    // degrees at the front wheels
  float maxSpeedKmh = 40.0f;      // parking-game speeds
  float maxReverseKmh = 15.0f;
  float gearChangeSeconds = 0.4f; // time a change of drive direction takes
  engine::Vector3 centreOfMass{0.0f, -0.25f, 0.0f};  // chassis space, metres

  float suspensionStiffness = 20.0f;   // per kg of car, as Bullet takes it
  float suspensionCompression = 2.3f;  // damping while the spring compresses
  float suspensionDamping = 2.8f;      // damping while it extends
  float frictionSlip = 10.5f;          // tyre grip, times each wheel's `friction`
  float maxSuspensionForce = 6000.0f;  // N per wheel
  float rollInfluence = 0.1f;          // below 1 keeps the car from rolling over in turns
  // Engine braking and rolling resistance, m/s² of slowing: with no pedal held a parked
  // car's driver expects it to stop within a few metres (released at 15 km/h, ~3.5 m).
  float coastDecel = 2.5f;
  float rollingDecel = 0.3f;           // m/s² with the throttle held at the speed limit
  float steerSpeed = 150.0f;           // degrees per second the front wheels turn
  // Sideways acceleration the steering lock is held to as speed rises: full lock at
  // parking speeds, no spin or roll-over from a held arrow key at the top speed.
  float steerGripAccel = 5.0f;         // m/s²
};

// What one wheel is doing, for cameras, effects and tests.
struct WheelState {
  bool grounded = false;
  engine::Vector3 contactPointWS;
  float suspensionLength = 0;  // metres from the top of travel down to the wheel's centre
  float radius = 0;            // effective: radius x cos(camber)
  float steerDegrees = 0;
  float spinDegrees = 0;
};

// Awake gives the body on its object (added if missing) the tuning's mass, unless the
// builder set another, and the tuning's centre of mass. A kinematic or frozen body
// holds the car still; the drive resumes when it is dynamic again.
class CarController : public engine::Behaviour {
 public:
  CarController();
  ~CarController() override;

  CarTuning tuning;
  // The wheels, by WheelPosition. Set by the vehicle's builder, or found among the
  // children when left empty.
  std::array<WheelCollider*, 4> wheels{};
  WheelCollider* wheel(WheelPosition p) const { return wheels[static_cast<size_t>(p)]; }

  // Inputs: throttle and brake 0..1, steer -1 (left) .. 1 (right). The throttle drives
  // in the current direction. Read back what the car is using this step.
  bool externalInput = false;
  void SetInput(float throttle, float brake, float steer);
  float throttleInput() const { return throttle_; }
  float brakeInput() const { return brake_; }
  float steerInput() const { return steer_; }
  // Degrees the front wheels are turned now (they follow the input at steerSpeed).
  float steerAngle() const { return steerAngle_; }

  // 1 forward, -1 reverse. A change cuts the drive for tuning.gearChangeSeconds and
  // then takes the new direction; asking for the current direction does nothing.
  int direction() const { return direction_; }
  bool changingGear() const { return gearTimer_ > 0; }
  // The steering lock at a speed: the tuning's, less at speed (steerGripAccel).
  float steerLimitDegrees(float speedKmh) const;
  // The direction the gearbox is in, or changing to.
  int gear() const { return changingGear() ? targetDirection_ : direction_; }
  // Below this speed the car counts as stopped: holding the key for the other way
  // changes gear instead of braking.
  static constexpr float kStoppedKmh = 1.0f;
  void ChangeGear(int newDirection);
  void ToggleGear() { ChangeGear(-gear()); }

  // The body's velocities as the current physics step began: what a contact with
  // something light (a cone the car knocks over) should hardly change.
  engine::Vector3 stepStartVelocity() const { return stepStartVelocity_; }
  engine::Vector3 stepStartAngularVelocity() const { return stepStartAngular_; }

  // Signed speed along the car's forward axis.
  float speedKmh() const;
  engine::Rigidbody* rigidbody() const { return body_.Get(); }
  // A car that is not being driven (kinematic or frozen body) still shows its wheel
  // settings: each visual wheel hangs below its hub mark by the suspension distance
  // beyond the reference and tilts by its camber. This is how far the body must stand
  // above the ground for its lowest wheel to touch it (display stands use it).
  float standingLift() const;
  WheelState wheelState(WheelPosition p) const;

  // nullptr: the physics world. The raycaster must outlive its use by this car.
  void SetRaycaster(VehicleRaycaster* raycaster) { raycaster_ = raycaster; }
  VehicleRaycaster* raycaster() const;

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  struct Native;
  bool EnsureVehicle();
  void DropVehicle();
  void ApplyWheelSettings(bool force);
  void UpdateVisualWheels();
  void PoseStandingWheels();

  engine::Ref<engine::Rigidbody> body_;
  std::unique_ptr<Native> native_;
  VehicleRaycaster* raycaster_ = nullptr;
  float throttle_ = 0, brake_ = 0, steer_ = 0;
  float steerAngle_ = 0;  // degrees, current at the front wheels
  float wheelbase_ = 0;   // metres between the axles' wheels, from the applied geometry
  int direction_ = 1, targetDirection_ = 1;
  float gearTimer_ = 0;
  bool padGearHeld_ = false;
  engine::Vector3 stepStartVelocity_{}, stepStartAngular_{};
  // Spin and steer the visual wheels had when the car last drove, kept while it stands.
  std::array<float, 4> restSpin_{}, restSteer_{};
};

}  // namespace kw::kit
