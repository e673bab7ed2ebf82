/*
 * Finds the car above and the wheel on the same object, then sets the wheel's suspension travel
 * from the brake input.
 */
#include "game/level/run/BrakeMovement.h"

namespace kw::game {

void BrakeMovement::Start() {
  carController = GetComponentInParent<kit::CarController>();
  wheel_ = GetComponent<kit::WheelCollider>();
}

void BrakeMovement::Update() {
  if (!carController || !wheel_) return;
  bool braking = carController->brakeInput() > 0;
  if (!keepOwnSuspension) {
    wheel_->suspensionDistance = braking ? brakeDistance : restDistance;
    return;
  }
  // Acts only when braking changes, so the wheel's own travel is read before the dip is added: 0.3
  // becomes 0.35, then 0.3 again.
  if (braking && !dipped_) {
    ownRest_ = wheel_->suspensionDistance;
    wheel_->suspensionDistance = ownRest_ + (brakeDistance - restDistance);
  } else if (!braking && dipped_) {
    wheel_->suspensionDistance = ownRest_;
  }
  dipped_ = braking;
}

}  // namespace kw::game
