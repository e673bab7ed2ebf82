#pragma once
// The kit's on-screen driving controls: references to the widgets of one canvas. While
// enabled it is the set the kit reads, and each frame it shows the controls of the
// kit's mobile control mode and hides the others:
//   0 buttons         gas, brake, left, right
//   1 tilt            gas, brake (steering from the device's sideways tilt)
//   2 steering wheel  gas, brake, steering wheel
//   3 joystick        joystick (up drives, down brakes, sideways steers)
// The gear button, when set, is shown in every mode and toggles the player's gear.
#include "carkit/CarKit.h"
#include "api/engine.h"

namespace kw::kit {

class SteeringWheel;
class Joystick;

class MobileControls : public engine::Behaviour {
 public:
  engine::Button* gasPedal = nullptr;
  engine::Button* brakePedal = nullptr;
  engine::Button* leftButton = nullptr;
  engine::Button* rightButton = nullptr;
  SteeringWheel* steeringWheel = nullptr;
  Joystick* joystick = nullptr;
  engine::Button* gearButton = nullptr;
  float tiltSensitivity = 0.5f;  // sideways tilt, in g, that gives full lock

  // What the controls of the current mode ask for.
  DriverInput Read() const;
  // Shows and hides the controls for the kit's mode now (also done every frame).
  void ApplyMode();
  int shownMode() const { return shownMode_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override { ApplyMode(); }
  void OnDisable() override;
  void Update() override;

 private:
  int shownMode_ = -1;
  bool gearHooked_ = false;
};

}  // namespace kw::kit
