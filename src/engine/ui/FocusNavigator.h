#pragma once
// Keyboard and gamepad reach every control a finger reaches. Arrows, the d-pad or the
// left stick move a focus to the neighbouring control in that direction; Enter or A presses
// it; Esc or B presses the topmost cancel control (Selectable::isCancel). Left and
// Right step a focused slider instead of moving.
//
// Works on any canvas: the candidates are the active, interactable controls of canvases
// with keyNavigation on that a press at their centre would reach (a control under a
// modal panel's dimmer is not one). The focus shows, as an outline the renderers draw,
// from the first key or button until the next pointer press; when it is not shown the
// first key only brings it back, on the control pressed last or else on the screen's
// first control (Selectable::focusFirst, or the top-left one). A focused control that
// goes away or gets covered hands the focus on the same way.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace kw::engine {

class UiSystem;
class Object;

class FocusNavigator {
 public:
  // Outline width and its distance from the control's edge, in canvas units.
  static constexpr float kOutlineWidth = 6.0f;
  static constexpr float kOutlineGap = 4.0f;

  explicit FocusNavigator(UiSystem& ui);

  // Once per frame, after the pointers: reads this frame's keys and gamepad.
  void Poll();
  // A pointer pressed something: the outline goes until the next key.
  void PointerUsed() { visible_ = false; }
  void Reset();

  // The focused control while its outline shows, else null.
  Selectable* Shown() const;
  // Where the outline goes, in canvas units (the control's rectangle).
  bool ShownRect(Rect& out) const;

  // Moves the focus there and shows it (screens that open a panel, tests).
  void Focus(Selectable* s);

 private:
  struct Candidate {
    Selectable* control;
    Rect rect;
    bool navigable;  // on a canvas with keyNavigation
  };
  void Gather();
  void Walk(Object& o, const Rect& parentRect, bool navigable);
  bool Reachable(Selectable& s, const Rect& r);
  const Candidate* Find(const Selectable* s) const;
  Selectable* Default() const;
  Selectable* Nearest(const Rect& from, Vector2 dir) const;
  Selectable* CancelTarget() const;
  bool PadEdge(GamepadButton b);

  UiSystem& ui_;
  Ref<Selectable> focused_;
  bool visible_ = false;
  std::array<bool, static_cast<size_t>(GamepadButton::Count)> padBefore_{};
  Vector2 stickBefore_;
  std::vector<Candidate> candidates_;
};

}  // namespace kw::engine
