#pragma once
// One wheel of a vehicle, on its own child object, so a component on a wheel can reach
// its suspension. The vehicle's controller drives the wheel from these values.
#include "api/engine.h"

namespace kw::kit {

enum class WheelPosition { FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };

class WheelCollider : public engine::Component {
 public:
  // The suspension distance at which the car rests with its hubs where the wheel
  // objects stand; see CarController.
  static constexpr float kReferenceSuspension = 0.03f;

  WheelPosition position = WheelPosition::FrontLeft;
  float radius = 0.34f;              // metres
  float suspensionDistance = 0.03f;  // travel, metres
  float camber = 0.0f;               // degrees; positive tilts the top inwards
  float friction = 1.0f;
  // The visible wheel (tyre and rims), turned by the kit to follow spin, steer and camber.
  engine::Transform* visualWheel = nullptr;
  bool isFront() const { return position == WheelPosition::FrontLeft || position == WheelPosition::FrontRight; }
  bool isLeft() const { return position == WheelPosition::FrontLeft || position == WheelPosition::RearLeft; }
};

}  // namespace kw::kit
