/*
 * Pointer movement feeds a stored yaw step that is damped before each turn, so an input of 1 first
 * turns 1.045 degrees.
 */
#include "game/level/cameras/drag.h"

namespace kw::game {

void drag::Update() {
  if (Input::GetMouseButton(0)) v3Rotation.y += horizontalSpeed * Input::GetAxis("Mouse X");
  v3Rotation = v3Rotation * dragg;
  transform().Rotate(v3Rotation);
}

}  // namespace kw::game
