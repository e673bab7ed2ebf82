/*
 * Turns a drag into a two-axis value: handlers hooked up in Awake feed Move and Release, and
 * readers poll the result.
 */
#include "carkit/Joystick.h"

namespace kw::kit {

void Joystick::Awake() {
  auto* events = gameObject().GetComponent<engine::PointerEvents>();
  if (!events) events = gameObject().AddComponent<engine::PointerEvents>();
  engine::Ref<Joystick> self(this);
  auto move = [self](const engine::PointerEventData& e) {
    if (auto* j = self.Get()) j->Move(e);
  };
  auto release = [self](const engine::PointerEventData&) {
    if (auto* j = self.Get()) j->Release();
  };
  events->onDown.push_back(move);
  events->onDrag.push_back(move);
  events->onUp.push_back(release);
  events->onEndDrag.push_back(release);
}

void Joystick::OnDisable() { Release(); }

void Joystick::Move(const engine::PointerEventData& e) {
  held_ = true;
  engine::Vector2 d = e.position - e.pressPosition;
  // A radius of zero or less would break the divisions below, so 1 stands in.
  float r = radius > 0 ? radius : 1.0f;
  float m = d.Magnitude();
  // Shortens a long drag but keeps its direction: with radius 120, (240, 0) becomes (120, 0) and
  // the value (1, 0).
  if (m > r) d = d * (r / m);
  value_ = d / r;
  if (knob) knob->SetAnchoredPosition(d);
}

void Joystick::Release() {
  held_ = false;
  value_ = {};
  if (knob) knob->SetAnchoredPosition({});
}

}  // namespace kw::kit
