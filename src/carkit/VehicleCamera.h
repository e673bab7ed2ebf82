#pragma once
// Third-person camera on the kit's player vehicle: behind it by `distance`, raised by
// `height`, looking down by `pitch` degrees, turning after the car smoothly. With
// `measureFromBounds` the distance counts from the vehicle's rear and the height from
// its roof (its drawn bounds), so a bus is framed as a hatchback is; otherwise both
// count from the vehicle's origin. With `orbit` on, a drag on `orbitArea` (or the
// secondary mouse button) swings it around the car; a few seconds after the last drag
// it drifts back behind. The view chooses between this chase view, a higher one
// further back, and a top-down view over the vehicle; changes glide.
#include "api/engine.h"

namespace kw::kit {
class CarController;
}

namespace kw::kit {

enum class CameraView { Chase = 0, HighChase = 1, TopDown = 2 };
inline constexpr int kCameraViewCount = 3;

class VehicleCamera : public engine::Behaviour {
 public:
  float distance = 3.5f;  // metres behind the car (its rear with measureFromBounds)
  float height = 2.3f;    // metres above the car's origin (its roof with measureFromBounds)
  bool measureFromBounds = false;
  CameraView view = CameraView::Chase;
  // The high chase view and the top-down view, from the rear and the roof.
  float highDistance = 6.5f, highHeight = 4.5f, highPitch = 34.0f;
  float topHeight = 15.0f;  // above the roof
  float topAhead = 2.5f;    // the picture's centre this far ahead of the vehicle's centre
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
  // The vehicle's drawn bounds in its own space, as the camera measures them; empty
  // (size 0) before there is a player vehicle.
  engine::Bounds vehicleBounds() const { return bounds_; }

  void Start() override;
  void LateUpdate() override;

 private:
  void Hook();
  void OnOrbitDrag(engine::Vector2 delta);
  void Place(float dt, bool snap);

  void MeasureBounds(const CarController& car);

  engine::PointerEvents* hooked_ = nullptr;
  float heading_ = 0, orbitYaw_ = 0, orbitPitch_ = 0, sinceDrag_ = 1e9f, pitchNow_ = 0;
  bool placed_ = false;
  const CarController* measured_ = nullptr;
  engine::Bounds bounds_;
};

}  // namespace kw::kit
