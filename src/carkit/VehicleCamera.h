#pragma once
// Third-person camera on the kit's player vehicle: behind it by `distance`, raised by
// `height`, looking down by `pitch` degrees, turning after the car smoothly. With
// `orbit` on, a drag on `orbitArea` (or the secondary mouse button) swings it around
// the car; a few seconds after the last drag it drifts back behind.
#include "platform/engine.h"

namespace kw::kit {

class VehicleCamera : public engine::Behaviour {
 public:
  float distance = 3.5f;  // metres behind the car
  float height = 2.3f;    // metres above the car's origin
  bool orbit = true;
  float pitch = 20.0f;    // degrees down
  float followSpeed = 8.0f;       // how fast the position catches up, per second
  float rotationSpeed = 4.0f;     // how fast the heading catches up, per second
  float orbitSensitivity = 0.25f; // degrees per canvas unit of drag
  float orbitReturnDelay = 2.5f;  // seconds after a drag before it swings back
  engine::PointerEvents* orbitArea = nullptr;

  // Jumps to the resting place behind the current player vehicle at once.
  void SnapToTarget();
  float orbitYaw() const { return orbitYaw_; }

  void Start() override;
  void LateUpdate() override;

 private:
  void Hook();
  void OnOrbitDrag(engine::Vector2 delta);
  void Place(float dt, bool snap);

  engine::PointerEvents* hooked_ = nullptr;
  float heading_ = 0, orbitYaw_ = 0, orbitPitch_ = 0, sinceDrag_ = 1e9f;
  bool placed_ = false;
};

}  // namespace kw::kit
