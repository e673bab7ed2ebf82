#pragma once
// The UI widgets. Each sits on an object with a RectTransform; children draw after
// their parent and later siblings above earlier ones; pointer hits go the other way.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace kw::engine {

class Object;

// Something drawn on a canvas.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // takes pointer hits
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 40.0f;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
};

class Image : public Graphic {
 public:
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
  bool interactable = true;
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
