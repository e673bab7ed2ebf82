/*
 * Carries out presses, clicks and value changes for the controls, and keeps the selected object in
 * the shared Services state. A press goes through SetPressed and a completed click through
 * Clicked; Press runs both in turn for scripts. Slider drags and key steps both end in SetValue,
 * which clamps, redraws through ShowValue and then tells the listeners.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Services.h"

namespace kw::engine {

Object* EventSystem::currentSelectedGameObject() { return Services::Current().selected.Get(); }
void EventSystem::SetSelectedGameObject(Object* o) { Services::Current().selected = Ref<Object>(o); }

void Selectable::SetPressed(bool down) {
  if (down == pressed_) return;
  // Only a press is refused, so a control disabled or hidden while held can still be released.
  if (down && (!interactable || !isActiveAndEnabled())) return;
  pressed_ = down;
  if (down) {
    EventSystem::SetSelectedGameObject(&gameObject());
    for (size_t i = 0; i < onPointerDown.size(); ++i) onPointerDown[i]();
  } else {
    for (size_t i = 0; i < onPointerUp.size(); ++i) onPointerUp[i]();
  }
}

void Button::Clicked() {
  // Copy: a handler may change the list (or load a scene that destroys us at frame end).
  auto handlers = onClick;
  for (auto& h : handlers) h();
}

void Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return;
  SetPressed(true);
  // Released before Clicked, so the onClick handlers find the control already up.
  SetPressed(false);
  Clicked();
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  // Stored before the listeners run, so one that sets the same state again returns at the check
  // above.
  isOn_ = on;
  if (checkmark) checkmark->SetActive(on);
  if (notify) {
    auto handlers = onValueChanged;
    for (auto& h : handlers) h(on);
  }
}
void Toggle::Clicked() { SetIsOn(!isOn_); }
void Toggle::Press() {
  if (!interactable || !isActiveAndEnabled()) return;
  SetPressed(true);
  SetPressed(false);
  Clicked();
}

void Slider::SetValue(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
  // value_ starts at 0; without shown_, a first SetValue(0) would return before placing the fill
  // and handle.
  if (v == value_ && shown_) return;
  bool changed = v != value_;
  value_ = v;
  ShowValue();
  if (changed && notify) {
    auto handlers = onValueChanged;
    for (auto& h : handlers) h(value_);
  }
}

void Slider::DragTo(Vector2 canvasPos) {
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt || !interactable) return;
  Rect r = rt->WorldRect();
  float t = r.w > 0 ? std::clamp((canvasPos.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
  // The range may run backwards: with minValue 10 and maxValue 0, a quarter of the way along gives
  // 7.5.
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::Step(int direction) {
  if (!interactable || direction == 0) return;
  float step = (maxValue - minValue) * keyStep * (direction < 0 ? -1.0f : 1.0f);
  // Land on whole steps, so ten presses from anywhere reach an end exactly.
  float steps = std::round((value_ - minValue) / ((maxValue - minValue) * keyStep));
  // From 0.34 in 0..1 with keyStep 0.1, steps is 3 and one step up gives 0.4. An empty range
  // yields NaN here, which SetValue turns into the lower bound.
  SetValue(minValue + (maxValue - minValue) * keyStep * steps + step);
}

void Slider::ShowValue() {
  shown_ = true;
  float span = maxValue - minValue;
  float t = span != 0 ? (value_ - minValue) / span : 0.0f;
  if (fillRect) {
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {t, 1};
    fillRect->sizeDelta = {0, 0};
    fillRect->SetAnchoredPosition({0, 0});
  }
  if (fillImage) fillImage->fillAmount = t;
  if (handleRect) {
    handleRect->anchorMin = handleRect->anchorMax = {t, 0.5f};
    handleRect->SetAnchoredPosition({0, 0});
  }
}

}  // namespace kw::engine
