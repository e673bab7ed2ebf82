#include "game/level/cameras/DragCamera.h"

#include <algorithm>

namespace kw::game {

void DragCamera::Update() {
  Vector2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    dragOrigin = {pointer.x, pointer.y, 0};
    return;
  }
  if (!Input::GetMouseButton(0)) return;
  // Screen to viewport of this camera: its share of the screen in each direction.
  auto* cam = GetComponent<Camera>();
  float vw = cam ? cam->viewportW : 1.0f, vh = cam ? cam->viewportH : 1.0f;
  float w = std::max(1.0f, static_cast<float>(Screen::width()) * vw);
  float h = std::max(1.0f, static_cast<float>(Screen::height()) * vh);
  float vx = (pointer.x - dragOrigin.x) / w, vy = (pointer.y - dragOrigin.y) / h;
  transform().Translate({vx * dragSpeed, 0, vy * dragSpeed});
}

}  // namespace kw::game
