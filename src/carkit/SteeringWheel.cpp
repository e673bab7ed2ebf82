/*
 * Turns circular drags into a wheel angle and draws the wheel. Begin records the pointer's
 * bearing, each Drag adds the change since the last event to angle_, and once held_ drops, Update
 * winds angle_ back to 0. Show draws angle_ while held and otherwise the player vehicle's
 * steering, so the drawn angle can differ from the one behind steer().
 */
#include "carkit/SteeringWheel.h"

#include <cmath>

#include "carkit/CarController.h"
#include "carkit/CarKit.h"

namespace kw::kit {

void SteeringWheel::Awake() {
  auto* events = gameObject().GetComponent<engine::PointerEvents>();
  if (!events) events = gameObject().AddComponent<engine::PointerEvents>();
  // Handlers hold a weak handle: the events component may outlive this one.
  engine::Ref<SteeringWheel> self(this);
  events->onDown.push_back([self](const engine::PointerEventData& e) {
    if (auto* w = self.Get()) w->Begin(e);
  });
  events->onBeginDrag.push_back([self](const engine::PointerEventData& e) {
    // If the press already began the hold, a second Begin would move the reference bearing and
    // lose the turn made since.
    if (auto* w = self.Get(); w && !w->held_) w->Begin(e);
  });
  events->onDrag.push_back([self](const engine::PointerEventData& e) {
    if (auto* w = self.Get()) w->Drag(e);
  });
  auto release = [self](const engine::PointerEventData&) {
    if (auto* w = self.Get()) w->held_ = false;
  };
  events->onUp.push_back(release);
  events->onEndDrag.push_back(release);
}

void SteeringWheel::OnDisable() {
  held_ = false;
  angle_ = 0;
  Show();
}

float SteeringWheel::PointerAngle(engine::Vector2 p) const {
  engine::Vector2 c{};
  if (auto* rt = gameObject().GetComponent<engine::RectTransform>()) c = rt->WorldRect().center();
  return std::atan2(p.y - c.y, p.x - c.x) * engine::Mathf::Rad2Deg;
}

void SteeringWheel::Begin(const engine::PointerEventData& e) {
  held_ = true;
  lastPointerAngle_ = PointerAngle(e.position);
}

void SteeringWheel::Drag(const engine::PointerEventData& e) {
  if (!held_) Begin(e);
  float a = PointerAngle(e.position);
  // Clockwise on screen (y up) is a falling angle; wrap so crossing ±180 is a small step.
  float delta = -engine::Mathf::WrapAngle(a - lastPointerAngle_);
  // From 170 to -170 degrees the difference is -340, which wraps to 20, so the wheel turns 20
  // degrees left.
  lastPointerAngle_ = a;
  // Clamping the running angle stores no overshoot: dragging back from the stop turns the wheel at
  // once.
  angle_ = engine::Mathf::Clamp(angle_ + delta, -maximumAngle, maximumAngle);
  Show();
}

void SteeringWheel::Update() {
  if (!held_ && angle_ != 0)
    angle_ = engine::Mathf::MoveTowards(angle_, 0.0f, returnSpeed * engine::Time::unscaledDeltaTime);
  Show();
}

void SteeringWheel::Show() {
  float shown = angle_;
  if (!held_)
    if (const CarController* car = CarKit::GetPlayerVehicle(); car && car->tuning.maxSteerAngle > 0)
      shown = engine::Mathf::Clamp(car->steerAngle() / car->tuning.maxSteerAngle, -1.0f, 1.0f) * maximumAngle;
  // placed_ lets the first call through even when the angle equals shown_'s initial 0.
  if (shown == shown_ && placed_) return;
  shown_ = shown;
  placed_ = true;
  // Screen-space rotation about the view axis; clockwise for a right turn.
  transform().SetLocalRotation(engine::Quaternion::AngleAxis(-shown_, engine::Vector3::Forward()));
}

}  // namespace kw::kit
