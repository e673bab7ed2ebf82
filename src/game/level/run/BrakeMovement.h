#pragma once
// On a wheel: the suspension dips while the vehicle brakes. By default the wheel gets
// `brakeDistance` while the brake is held and `restDistance` otherwise. With
// `keepOwnSuspension` set, the wheel's own travel (which the garage's suspension option
// chose) is the rest value and the brake adds the same 0.05 m on top of it.
#include "api/carkit.h"
#include "api/engine.h"

namespace kw::game {

class BrakeMovement : public Behaviour {
 public:
  kit::CarController* carController = nullptr;
  float brakeDistance = 0.25f;
  float restDistance = 0.2f;
  bool keepOwnSuspension = false;

  void Start() override;
  void Update() override;

 private:
  kit::WheelCollider* wheel_ = nullptr;
  bool dipped_ = false;
  float ownRest_ = 0;
};

}  // namespace kw::game
