#pragma once
// Small helpers for scene builders that lay out widgets in canvas units
// (1920 x 1080 reference, origin at the centre of the parent unless anchored).
#include <functional>
#include <string>

#include "platform/engine.h"

namespace kw::content::ui {

struct Palette {
  static constexpr Color kPanel{0.08f, 0.1f, 0.14f, 0.85f};
  static constexpr Color kButton{0.96f, 0.68f, 0.12f, 1.0f};
  static constexpr Color kButtonText{0.1f, 0.1f, 0.12f, 1.0f};
  static constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Color kBackground{0.12f, 0.2f, 0.3f, 1.0f};
};

// A screen-space canvas filling the window.
Object* MakeCanvas(const std::string& name, int sortingOrder = 0);
// A plain rectangle.
Object* MakeImage(Object* parent, const std::string& name, Vector2 position, Vector2 size, Color color);
// A line of text in a box of `size`.
Text* MakeText(Object* parent, const std::string& name, const std::string& text, Vector2 position,
               Vector2 size, float fontSize, Color color = Palette::kText);
// A button with a centred label; `onClick` may be empty.
Button* MakeButton(Object* parent, const std::string& name, const std::string& label, Vector2 position,
                   Vector2 size, std::function<void()> onClick);

}  // namespace kw::content::ui
