/*
 * Shows the widgets that belong to the kit's control mode and turns their state into a DriverInput
 * on request. Enabling registers this set with CarKit; Update then compares the kit's mode with
 * the one last applied, so a mode change needs no callback. Read goes by the kit's mode, not by
 * shownMode_.
 */
#include "carkit/MobileControls.h"

#include "carkit/Joystick.h"
#include "carkit/SteeringWheel.h"

namespace kw::kit {

namespace {
bool Pressed(const engine::Button* b) { return b && b->isActiveAndEnabled() && b->isPressed(); }

void Show(engine::Component* c, bool on) {
  if (!c) return;
  // A control hidden while held must not stay pressed.
  if (!on)
    if (auto* s = dynamic_cast<engine::Selectable*>(c)) s->SetPressed(false);
  c->gameObject().SetActive(on);
}
}  // namespace

void MobileControls::Awake() {
  // A second listener would toggle the gear twice per press. The car is looked up at the press, so
  // a newly registered vehicle is the one that shifts.
  if (gearButton && !gearHooked_) {
    gearHooked_ = true;
    gearButton->AddListener([] {
      if (CarController* car = CarKit::GetPlayerVehicle()) car->ToggleGear();
    });
  }
}

void MobileControls::OnEnable() {
  CarKit::SetControls(this);
  ApplyMode();
}

void MobileControls::OnDisable() {
  // Another set may have registered since; clearing then would cut off the live one.
  if (CarKit::Controls() == this) CarKit::SetControls(nullptr);
}

void MobileControls::Update() {
  if (CarKit::MobileControlMode() != shownMode_) ApplyMode();
}

void MobileControls::ApplyMode() {
  int mode = CarKit::MobileControlMode();
  shownMode_ = mode;
  Show(gasPedal, mode != 3);
  Show(brakePedal, mode != 3);
  Show(leftButton, mode == 0);
  Show(rightButton, mode == 0);
  Show(steeringWheel, mode == 2);
  Show(joystick, mode == 3);
}

DriverInput MobileControls::Read() const {
  DriverInput in;
  int mode = CarKit::MobileControlMode();
  if (mode == 3) {
    if (joystick && joystick->isActiveAndEnabled()) {
      engine::Vector2 v = joystick->value();
      in.throttle = v.y > 0 ? v.y : 0;
      in.brake = v.y < 0 ? -v.y : 0;
      in.steer = v.x;
    }
    return in;
  }
  in.throttle = Pressed(gasPedal) ? 1.0f : 0.0f;
  in.brake = Pressed(brakePedal) ? 1.0f : 0.0f;
  if (mode == 0) {
    // Both buttons held cancel out: 1 - 1 = 0.
    in.steer = (Pressed(rightButton) ? 1.0f : 0.0f) - (Pressed(leftButton) ? 1.0f : 0.0f);
  } else if (mode == 1) {
    // At a sensitivity of 0.5, a tilt of 0.25 gives half lock and 0.8 gives 1.6, clamped to 1.
    float s = tiltSensitivity > 0 ? engine::Input::acceleration().x / tiltSensitivity : 0.0f;
    in.steer = engine::Mathf::Clamp(s, -1.0f, 1.0f);
  } else if (mode == 2 && steeringWheel && steeringWheel->isActiveAndEnabled()) {
    in.steer = steeringWheel->steer();
  }
  return in;
}

}  // namespace kw::kit
