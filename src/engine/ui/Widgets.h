#pragma once
// The UI widgets. Each sits on an object with a RectTransform; children draw after
// their parent and later siblings above earlier ones; pointer hits go the other way.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace kw::engine {

class Object;

// Something drawn on a canvas.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // takes pointer hits

 protected:
  explicit Graphic(Kind kind) : Component(kind) {}
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic {
 public:
  Text() : Graphic(Kind::Text) { raycastTarget = false; }
  std::string text;
  float fontSize = 40.0f;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
};

class Image : public Graphic {
 public:
  Image() : Graphic(Kind::Image) {}
  SpritePtr sprite;          // null: a plain rectangle of `color`
  TexturePtr texture;        // drawn whole instead of a sprite (the mirror's render target)
  float fillAmount = 1.0f;   // horizontal fill from the left, 0..1
  bool preserveAspect = false;
  bool flipHorizontally = false;  // drawn left-right mirrored (a rear-view mirror's picture)
};

// A control that can be pressed. Presses come from the pointer or touch (through the
// UI system) or from Press() (scripts, tests); a non-interactable control ignores both.
class Selectable : public Component {
 public:
  Selectable() : Component(Kind::Selectable) {}
  bool interactable = true;
  // Keyboard and gamepad: the control that takes the focus when a screen (or a panel
  // over it) is first navigated, and the one Esc or the B button presses ("back").
  // Of several reachable ones the topmost wins.
  bool focusFirst = false;
  bool isCancel = false;
  // Off: a finger reaches it but the keyboard focus never lands on it (adverts).
  bool keyFocus = true;
  // Tint of the target graphic when not interactable (drawn dimmed).
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.55f};
  bool isPressed() const { return pressed_; }
  void SetPressed(bool down);  // press/release as a pointer would (hold controls)

  std::vector<std::function<void()>> onPointerDown;
  std::vector<std::function<void()>> onPointerUp;

 protected:
  virtual void Clicked() {}
  bool pressed_ = false;
  friend class UiSystem;
};

class Button : public Selectable {
 public:
  std::vector<std::function<void()>> onClick;
  void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
  // A full click: down, up and the on-click list, if interactable.
  void Press();

 protected:
  void Clicked() override;
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  // Sets the state; the change listeners run only when it changes and notify is set.
  void SetIsOn(bool on, bool notify = true);
  std::vector<std::function<void(bool)>> onValueChanged;
  Object* checkmark = nullptr;  // shown while on
  void Press();

 protected:
  void Clicked() override;

 private:
  bool isOn_ = false;
};

// A value between minValue and maxValue, set by pressing or dragging along the
// control's rectangle (the track and its handle alike), or by Left and Right while it
// has the keyboard focus. Shows the value by stretching `fillRect` from the left edge,
// or by filling `fillImage` that far (a rounded bar keeps its corners), and by
// centring `handleRect` on it.
class Slider : public Selectable {
 public:
  float minValue = 0.0f, maxValue = 1.0f;
  float keyStep = 0.1f;  // share of the range one arrow press moves
  RectTransform* fillRect = nullptr;
  Image* fillImage = nullptr;
  RectTransform* handleRect = nullptr;
  std::vector<std::function<void(float)>> onValueChanged;

  float value() const { return value_; }
  // Clamped to the range; listeners run only when the value changes and notify is set.
  void SetValue(float v, bool notify = true);
  // The value under a point of the canvas, from the rectangle's left to its right edge.
  void DragTo(Vector2 canvasPos);
  // One keyboard step, -1 towards minValue, +1 towards maxValue.
  void Step(int direction);

 private:
  void ShowValue();
  float value_ = 0.0f;
  bool shown_ = false;
};

struct PointerEventData {
  int pointerId = -1;      // -1 mouse, otherwise a finger id
  Vector2 position;        // canvas units
  Vector2 delta;           // canvas units since the last event
  Vector2 pressPosition;
};

// Pointer enter / leave / down / up / drag events on a rectangle (steering wheel,
// orbit drag areas, pedals).
class PointerEvents : public Component {
 public:
  std::vector<std::function<void(const PointerEventData&)>> onEnter, onExit, onDown, onUp,
      onBeginDrag, onDrag, onEndDrag;
};

// Which widget was pressed last.
class EventSystem {
 public:
  static Object* currentSelectedGameObject();
  static void SetSelectedGameObject(Object* o);
};

}  // namespace kw::engine
