/*
 * Keeps the run's player vehicle, on-screen controls and control mode in one shared state, and
 * merges keyboard, gamepad and touch into a single DriverInput. ReadDriverInput polls its sources
 * afresh on every call and takes the touch part from the registered MobileControls, which asks
 * back here for the mode. The wheel setters store nothing in that state: they write straight to
 * the wheels of the car passed in.
 */
#include "carkit/CarKit.h"

#include <algorithm>

#include "carkit/MobileControls.h"
#include "api/engine.h"

namespace kw::kit {

namespace {
// The kit's settings last for the run (each run of the engine starts them afresh).
struct KitState {
  engine::Ref<CarController> player;
  engine::Ref<MobileControls> controls;
  int mode = 0;
};
KitState& Kit() { return engine::PerRun<KitState>(); }

// The axle is chosen by each wheel's isFront(), not by its place in the list; null entries are
// skipped.
template <class F>
void ForAxle(CarController* car, bool front, F&& apply) {
  if (!car) return;
  for (WheelCollider* w : car->wheels)
    if (w && w->isFront() == front) apply(*w);
}
}  // namespace

void CarKit::RegisterPlayerVehicle(CarController* car) {
  Kit().player = engine::Ref<CarController>(car);
}
CarController* CarKit::GetPlayerVehicle() { return Kit().player.Get(); }

void CarKit::SetFrontCamber(CarController* car, float d) { ForAxle(car, true, [d](WheelCollider& w) { w.camber = d; }); }
void CarKit::SetRearCamber(CarController* car, float d) { ForAxle(car, false, [d](WheelCollider& w) { w.camber = d; }); }
void CarKit::SetFrontSuspensionDistance(CarController* car, float m) {
  ForAxle(car, true, [m](WheelCollider& w) { w.suspensionDistance = m; });
}
void CarKit::SetRearSuspensionDistance(CarController* car, float m) {
  ForAxle(car, false, [m](WheelCollider& w) { w.suspensionDistance = m; });
}

int CarKit::MobileControlMode() { return Kit().mode; }
void CarKit::SetMobileControlMode(int mode) {
  Kit().mode = mode < 0 ? 0 : (mode > 3 ? 3 : mode);
}

MobileControls* CarKit::Controls() { return Kit().controls.Get(); }
void CarKit::SetControls(MobileControls* controls) {
  Kit().controls = engine::Ref<MobileControls>(controls);
}

// Only a negative gear gives Down; a null car or gear 0 counts as forward.
engine::KeyCode CarKit::GasKey(const CarController* car) {
  return car && car->gear() < 0 ? engine::KeyCode::Down : engine::KeyCode::Up;
}

DriverInput CarKit::ReadDriverInput() {
  using engine::Input;
  using engine::KeyCode;
  DriverInput in;
  if (Input::GetKey(KeyCode::Up) || Input::GetKey(KeyCode::W)) in.forward = 1;
  if (Input::GetKey(KeyCode::Down) || Input::GetKey(KeyCode::S)) in.backward = 1;
  if (Input::GetKey(KeyCode::Space)) in.brake = 1;
  in.gearToggle = Input::GetKeyDown(KeyCode::R);
  if (Input::gamepadConnected()) {
    // The larger request wins, so a trigger at 0.4 does not weaken a held key's 1.
    in.forward = std::max(in.forward, engine::Mathf::Clamp01(Input::GetGamepadAxis(engine::GamepadAxis::TriggerRight)));
    in.backward = std::max(in.backward, engine::Mathf::Clamp01(Input::GetGamepadAxis(engine::GamepadAxis::TriggerLeft)));
  }
  in.steer = Input::GetAxis("Horizontal");  // keys, then the left stick
  if (MobileControls* mc = Kit().controls.Get(); mc && mc->isActiveAndEnabled()) {
    DriverInput touch = mc->Read();
    in.throttle = std::max(in.throttle, touch.throttle);
    in.brake = std::max(in.brake, touch.brake);
    // Touch steers only while the axis is exactly 0: an axis of 0.2 beats a touch of 1, and the
    // two are not added.
    if (in.steer == 0) in.steer = touch.steer;
  }
  in.steer = engine::Mathf::Clamp(in.steer, -1.0f, 1.0f);
  return in;
}

}  // namespace kw::kit
