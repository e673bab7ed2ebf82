#pragma once
// Process-wide kit services: the player-vehicle registry, the wheel customisation
// setters and the mobile control mode.
#include "carkit/CarController.h"

namespace kw::kit {

class CarKit {
 public:
  // From now on the controls, the setters and the vehicle camera act on `car`.
  static void RegisterPlayerVehicle(CarController* car);
  // The vehicle most recently registered (empty once it is destroyed).
  static CarController* GetPlayerVehicle();

  // Both wheels of an axle take the value. A null vehicle is ignored.
  static void SetFrontCamber(CarController* car, float degrees);
  static void SetRearCamber(CarController* car, float degrees);
  static void SetFrontSuspensionDistance(CarController* car, float metres);
  static void SetRearSuspensionDistance(CarController* car, float metres);

  // 0 on-screen buttons, 1 tilt, 2 steering wheel, 3 joystick. Not saved.
  static int MobileControlMode();
  static void SetMobileControlMode(int mode);
};

}  // namespace kw::kit
