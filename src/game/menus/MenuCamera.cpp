#include "game/menus/MenuCamera.h"

namespace kw::game {

void MenuCamera::Start() {
  canOrbit = true;
  newDistance_ = distance;
  velX = kStartYaw;
  velY = kStartPitch;
}

void MenuCamera::Update() {
  orbit_ = allowTouchOrbit ? Input::touchCount() == 1 : Input::GetButton("Fire2");
}

void MenuCamera::LateUpdate() {
  if (!target) return;
  constexpr float kDragScale = 0.02f;
  if (canOrbit && orbit_) {
    if (allowTouchOrbit) {
      touch_ = Input::GetTouch(0);
      if (touch_.phase == TouchPhase::Moved) {
        velX += touch_.deltaPosition.x * xSpeed * kDragScale;
        velY -= touch_.deltaPosition.y * ySpeed * kDragScale;
      }
    } else {
      velX += Input::GetAxis("Mouse X") * xSpeed * kDragScale;
      velY -= Input::GetAxis("Mouse Y") * ySpeed * kDragScale;
    }
  }

  // Unscaled, so the glide is the same in every frame rate and a long frame (one second
  // or more) lands on the request at once.
  const float t = Mathf::Clamp01(Time::unscaledDeltaTime);
  y += (velY - y) * t;
  x += (velX - x) * t;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  velY = ClampAngle(velY, yMinLimit, yMaxLimit);
  const Quaternion rotation = Quaternion::Euler(y, x, 0.0f);

  // The clamp comes before this frame's scroll, so the request may lie outside the
  // range until the next frame pulls it back.
  newDistance_ = Mathf::Clamp(newDistance_, distanceMin, distanceMax);
  newDistance_ -= Input::GetAxis("Mouse ScrollWheel") * zoomMultiplier;
  distance += (newDistance_ - distance) * t;

  transform().SetPositionAndRotation(target->position() + rotation * Vector3{0.0f, 0.0f, -distance}, rotation);
}

void MenuCamera::MouseOverRectTransform(bool isOver) { canOrbit = isOver; }

void MenuCamera::SetValues(float xVal, float yVal) {
  velX = xVal;
  velY = yVal;
}

float MenuCamera::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return Mathf::Clamp(angle, min, max);
}

}  // namespace kw::game
