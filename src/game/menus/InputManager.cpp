/*
 * Samples the pointer only while it is held, so both getters keep the last drag's values after
 * release.
 */
#include "game/menus/InputManager.h"

namespace kw::game {

void InputManager::Update() {
  if (!Input::GetMouseButton(0)) return;
  _xMovement = Input::GetAxis("Mouse X");
  _yMovement = Input::GetAxis("Mouse Y");
  if (!MouseMoved->empty()) MouseMoved->Raise(_xMovement, _yMovement);
}

}  // namespace kw::game
