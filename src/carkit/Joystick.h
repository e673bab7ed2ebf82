#pragma once
// An on-screen joystick: dragging from where the finger went down steers (sideways)
// and drives or brakes (up or down); it centres when let go. Needs PointerEvents on
// its object (added if missing); `knob`, when set, follows the finger.
#include "api/engine.h"

namespace kw::kit {

class Joystick : public engine::Behaviour {
 public:
  float radius = 120.0f;  // canvas units of drag for a full deflection
  engine::RectTransform* knob = nullptr;

  engine::Vector2 value() const { return value_; }  // each axis -1..1
  bool held() const { return held_; }

  void Awake() override;
  void OnDisable() override;

 private:
  void Move(const engine::PointerEventData& e);
  void Release();
  engine::Vector2 value_;
  bool held_ = false;
};

}  // namespace kw::kit
