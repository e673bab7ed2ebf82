#pragma once
// Process-wide kit services: the player-vehicle registry, the wheel customisation
// setters, the mobile control mode and the driver's input.
#include "carkit/CarController.h"

namespace kw::kit {

class MobileControls;

// One frame of the driver's wishes, from every source at once.
struct DriverInput {
  float throttle = 0;  // 0..1, in the gear the car is in (the on-screen pedal)
  float brake = 0;     // 0..1
  // Keys and triggers that ask for a way to go, 0..1: Up/W or the right trigger
  // forwards, Down/S or the left trigger backwards. The car brakes while it still moves
  // the other way, then changes gear and drives (CarController::Update).
  float forward = 0, backward = 0;
  float steer = 0;     // -1 left .. 1 right
  bool gearToggle = false;  // R pressed this frame (the gamepad's Y is edge-tracked by the car)
};

class CarKit {
 public:
  // From now on the controls, the setters and the vehicle camera act on `car`.
  static void RegisterPlayerVehicle(CarController* car);
  // The vehicle most recently registered (empty once it is destroyed).
  static CarController* GetPlayerVehicle();

  // Both wheels of an axle take the value. A null vehicle is ignored. The car applies
  // them to its raycast wheels at its next physics step (camber clamped to ±30
  // degrees, suspension to 0..1 m there; the fields keep what was set).
  static void SetFrontCamber(CarController* car, float degrees);
  static void SetRearCamber(CarController* car, float degrees);
  static void SetFrontSuspensionDistance(CarController* car, float metres);
  static void SetRearSuspensionDistance(CarController* car, float metres);

  // 0 on-screen buttons, 1 tilt, 2 steering wheel, 3 joystick. Not saved; a value
  // outside 0..3 is clamped. The live MobileControls show the mode's controls.
  static int MobileControlMode();
  static void SetMobileControlMode(int mode);

  // The on-screen controls the kit reads (the last enabled set).
  static MobileControls* Controls();
  static void SetControls(MobileControls* controls);

  // Keyboard (arrows or WASD, space brakes, R changes gear), gamepad (triggers, left
  // stick) and the on-screen controls of the current mode, combined.
  // The key that drives the way `car`'s gearbox is set (Up forward, Down in reverse):
  // what a recorded input of "gas" presses, so a replay drives as it was recorded.
  static engine::KeyCode GasKey(const CarController* car);
  static DriverInput ReadDriverInput();
};

}  // namespace kw::kit
