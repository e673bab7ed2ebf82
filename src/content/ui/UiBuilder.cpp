/*
 * Builds simple UI objects in code: a canvas, a coloured rectangle, a line of text and a button.
 * Each helper creates one object, adds its RectTransform and component, and returns whichever of
 * the two a caller needs next. A button is a rectangle with a Button on it and a text child of the
 * same size.
 */
#include "content/ui/UiBuilder.h"

namespace kw::content::ui {

Object* MakeCanvas(const std::string& name, int sortingOrder) {
  auto* o = Object::Create(name);
  o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  return o;
}

Object* MakeImage(Object* parent, const std::string& name, Vector2 position, Vector2 size, Color color) {
  auto* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  o->AddComponent<Image>()->color = color;
  return o;
}

Text* MakeText(Object* parent, const std::string& name, const std::string& text, Vector2 position, Vector2 size,
               float fontSize, Color color) {
  auto* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

Button* MakeButton(Object* parent, const std::string& name, const std::string& label, Vector2 position,
                   Vector2 size, std::function<void()> onClick) {
  auto* o = MakeImage(parent, name, position, size, Palette::kButton);
  auto* b = o->AddComponent<Button>();
  if (onClick) b->AddListener(std::move(onClick));
  // The type size follows the button's height, so a button 100 units high gets a caption of size
  // 42.
  MakeText(o, "Text", label, {0, 0}, size, size.y * 0.42f, Palette::kButtonText);
  return b;
}

}  // namespace kw::content::ui
