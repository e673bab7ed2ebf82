#pragma once
// The showroom's orbit camera: dragging (one finger, or the secondary mouse button)
// turns the view round `target`, the scroll wheel changes the distance, and every frame
// the camera moves part of the way from its current angles and distance to the
// requested ones, so it glides after the drag instead of jumping.
#include "api/engine.h"

namespace kw::game {

class MenuCamera : public Behaviour {
 public:
  Transform* target = nullptr;  // while unset the camera does nothing
  float zoomMultiplier = 8.0f;  // distance per unit of scroll
  float xSpeed = 120.0f, ySpeed = 120.0f;
  float yMinLimit = -20.0f, yMaxLimit = 80.0f;  // pitch, degrees
  float distanceMin = 0.5f, distanceMax = 15.0f;

 private:
  float newDistance_ = 0.0f;  // requested distance
  bool orbit_ = false;        // drag input is active this frame
 public:
  bool allowTouchOrbit = false;  // touch mode; mouse mode when clear
 private:
  Touch touch_;
 public:
  bool canOrbit = true;  // drags may turn the camera (see MouseOverRectTransform)
  float distance = 5.0f;
  float x = 0.0f, y = 0.0f;        // current yaw and pitch, degrees
  float velX = 0.0f, velY = 0.0f;  // requested yaw and pitch, degrees

  static constexpr float kStartYaw = -4.0f, kStartPitch = 18.0f;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  // For the drag area's pointer enter (true) and leave (false).
  void MouseOverRectTransform(bool isOver);
  // Asks for a view; the camera glides there.
  void SetValues(float xVal, float yVal);
  // Wraps `angle` by one turn when it lies beyond +-360, then clamps it to [min, max].
  static float ClampAngle(float angle, float min, float max);

  float requestedDistance() const { return newDistance_; }
  bool orbiting() const { return orbit_; }
};

}  // namespace kw::game
