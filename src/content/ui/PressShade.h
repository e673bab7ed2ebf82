#pragma once
// The renderer darkens a pressed control's own image; an icon or caption drawn on top
// of it, as a child, follows here so the whole control reads as held.
#include "api/engine.h"

namespace kw::content::ui {

class PressShade : public Behaviour {
 public:
  Selectable* control = nullptr;
  Graphic* face = nullptr;
  Color normal = Color::White();
  void Update() override {
    bool down = control && control->isPressed();
    if (down == shown_ || !face) return;
    shown_ = down;
    face->color = down ? Color{normal.r * 0.72f, normal.g * 0.72f, normal.b * 0.72f, normal.a} : normal;
  }

 private:
  bool shown_ = false;
};

}  // namespace kw::content::ui
