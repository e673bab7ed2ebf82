#include "engine/ui/Widgets.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace kw::engine {

namespace {
Ref<Object> gSelected;
}

Object* EventSystem::currentSelectedGameObject() { return gSelected.Get(); }
void EventSystem::SetSelectedGameObject(Object* o) { gSelected = Ref<Object>(o); }

void Selectable::SetPressed(bool down) {
  if (down == pressed_) return;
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
  SetPressed(false);
  Clicked();
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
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

}  // namespace kw::engine
