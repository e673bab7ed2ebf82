#pragma once
// Where a vehicle's wheels find the ground. The controller casts one ray per wheel per
// physics step, down its suspension; tests and tools can swap in their own ground.
#include "api/engine.h"

namespace kw::kit {

struct WheelRayHit {
  engine::Vector3 pointWS;
  engine::Vector3 normalWS;
  float fraction = 0;  // 0 at the ray's start, 1 at its end
};

class VehicleRaycaster {
 public:
  virtual ~VehicleRaycaster() = default;
  // Called inside the physics step: must not change the world.
  virtual bool CastRay(engine::Vector3 fromWS, engine::Vector3 toWS, const engine::Rigidbody* chassis,
                       WheelRayHit& hit) = 0;
};

// The default: the scene's physics world, skipping the vehicle's own body and triggers.
class WorldVehicleRaycaster : public VehicleRaycaster {
 public:
  bool CastRay(engine::Vector3 fromWS, engine::Vector3 toWS, const engine::Rigidbody* chassis,
               WheelRayHit& hit) override {
    engine::Vector3 d = toWS - fromWS;
    float len = d.Magnitude();
    engine::RaycastHit h;
    if (len <= 0 || !engine::PhysicsWorld::Instance().Raycast(fromWS, d, len, h, chassis)) return false;
    hit.pointWS = h.point;
    hit.normalWS = h.normal;
    hit.fraction = h.distance / len;
    return true;
  }
};

}  // namespace kw::kit
