#pragma once
// An on-screen steering wheel: dragging around its centre turns it, and it springs
// back to straight when let go. While no finger holds it, it is drawn turned as far as
// the player vehicle's front wheels are (steered by the keys or a gamepad too).
// Needs a RectTransform and PointerEvents on its object (added if missing).
#include "api/engine.h"

namespace kw::kit {

class SteeringWheel : public engine::Behaviour {
 public:
  float maximumAngle = 180.0f;  // degrees of wheel turn for full lock, either way
  float returnSpeed = 540.0f;   // degrees per second back to straight once released

  // What the finger asks: degrees, positive clockwise (a right turn).
  float angle() const { return angle_; }
  // As drawn: the finger's angle while held, else the player vehicle's steering.
  float shownAngle() const { return shown_; }
  float steer() const { return engine::Mathf::Clamp(angle_ / maximumAngle, -1.0f, 1.0f); }
  bool held() const { return held_; }

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Begin(const engine::PointerEventData& e);
  void Drag(const engine::PointerEventData& e);
  float PointerAngle(engine::Vector2 p) const;  // degrees, counter-clockwise from +x
  void Show();

  float angle_ = 0;
  float shown_ = 0;
  bool placed_ = false;
  float lastPointerAngle_ = 0;
  bool held_ = false;
};

}  // namespace kw::kit
