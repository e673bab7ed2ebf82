#pragma once
// A drivable vehicle: the controller on the vehicle's root object, four WheelCollider
// children, and visual wheels that follow them.
#include <array>

#include "carkit/WheelCollider.h"
#include "platform/engine.h"

namespace kw::kit {

class CarController : public engine::Behaviour {
 public:
  // The wheels, by WheelPosition. Set by the vehicle's builder.
  std::array<WheelCollider*, 4> wheels{};
  WheelCollider* wheel(WheelPosition p) const { return wheels[static_cast<size_t>(p)]; }
};

}  // namespace kw::kit
