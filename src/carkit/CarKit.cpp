#include "carkit/CarKit.h"

namespace kw::kit {

namespace {
engine::Ref<CarController> gPlayer;
int gMode = 0;

template <class F>
void ForAxle(CarController* car, bool front, F&& apply) {
  if (!car) return;
  for (WheelCollider* w : car->wheels)
    if (w && w->isFront() == front) apply(*w);
}
}  // namespace

void CarKit::RegisterPlayerVehicle(CarController* car) { gPlayer = engine::Ref<CarController>(car); }
CarController* CarKit::GetPlayerVehicle() { return gPlayer.Get(); }

void CarKit::SetFrontCamber(CarController* car, float d) { ForAxle(car, true, [d](WheelCollider& w) { w.camber = d; }); }
void CarKit::SetRearCamber(CarController* car, float d) { ForAxle(car, false, [d](WheelCollider& w) { w.camber = d; }); }
void CarKit::SetFrontSuspensionDistance(CarController* car, float m) {
  ForAxle(car, true, [m](WheelCollider& w) { w.suspensionDistance = m; });
}
void CarKit::SetRearSuspensionDistance(CarController* car, float m) {
  ForAxle(car, false, [m](WheelCollider& w) { w.suspensionDistance = m; });
}

int CarKit::MobileControlMode() { return gMode; }
void CarKit::SetMobileControlMode(int mode) { gMode = mode < 0 ? 0 : (mode > 3 ? 3 : mode); }

}  // namespace kw::kit
