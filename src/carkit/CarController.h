#pragma once
// A drivable vehicle: the controller on the vehicle's root object, four WheelCollider
// children, and visual wheels that follow them.
#include <array>

#include "carkit/WheelCollider.h"
#include "platform/engine.h"

namespace kw::kit {

// Handling of one vehicle model, set by the vehicle's builder.
struct CarTuning {
  float mass = 1200.0f;           // kg
  float enginePower = 3200.0f;    // drive force at the wheels, N
  float brakeForce = 5000.0f;     // N
  float maxSteerAngle = 32.0f;    // degrees at the front wheels
  float maxSpeedKmh = 40.0f;      // parking-game speeds
  float maxReverseKmh = 15.0f;
  float gearChangeSeconds = 0.4f; // time a change of drive direction takes
  engine::Vector3 centreOfMass{0.0f, -0.25f, 0.0f};  // chassis space, metres
};

class CarController : public engine::Behaviour {
 public:
  CarTuning tuning;
  // The wheels, by WheelPosition. Set by the vehicle's builder.
  std::array<WheelCollider*, 4> wheels{};
  WheelCollider* wheel(WheelPosition p) const { return wheels[static_cast<size_t>(p)]; }
};

}  // namespace kw::kit
