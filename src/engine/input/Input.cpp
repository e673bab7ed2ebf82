#include "engine/input/Input.h"

#include <cmath>

namespace kw::engine {

namespace {
InputState gState;
size_t Key(KeyCode k) { return static_cast<size_t>(k); }
}  // namespace

void InputState::BeginFrame() {
  keysDown.fill(false);
  keysUp.fill(false);
  mouseDown.fill(false);
  mouseUp.fill(false);
  mouseDelta = {};
  scrollNotches = 0;
  // Ended touches are gone next frame; the rest stand still until moved.
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}
void InputState::SetKey(KeyCode k, bool down) {
  if (keys[Key(k)] == down) return;
  keys[Key(k)] = down;
  (down ? keysDown : keysUp)[Key(k)] = true;
}
void InputState::SetMouseButton(int b, bool down) {
  if (b < 0 || b > 2 || mouse[static_cast<size_t>(b)] == down) return;
  mouse[static_cast<size_t>(b)] = down;
  (down ? mouseDown : mouseUp)[static_cast<size_t>(b)] = true;
}

InputState& Input::State() { return gState; }
bool Input::GetKey(KeyCode k) { return gState.keys[Key(k)]; }
bool Input::GetKeyDown(KeyCode k) { return gState.keysDown[Key(k)]; }
bool Input::GetKeyUp(KeyCode k) { return gState.keysUp[Key(k)]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && gState.mouse[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && gState.mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && gState.mouseUp[static_cast<size_t>(b)]; }
Vector2 Input::mousePosition() { return gState.mousePosition; }

float Input::GetAxis(std::string_view name) {
  if (name == "Mouse X") return gState.mouseDelta.x * 0.1f;
  if (name == "Mouse Y") return gState.mouseDelta.y * 0.1f;
  if (name == "Mouse ScrollWheel") return gState.scrollNotches * 0.1f;
  auto pad = [](float v) { return std::abs(v) < 0.15f ? 0.0f : v; };  // stick dead zone
  if (name == "Horizontal") {
    float v = (GetKey(KeyCode::Right) || GetKey(KeyCode::D) ? 1.0f : 0.0f) -
              (GetKey(KeyCode::Left) || GetKey(KeyCode::A) ? 1.0f : 0.0f);
    if (v == 0.0f) v = pad(gState.gamepadAxes[static_cast<size_t>(GamepadAxis::LeftX)]);
    return v;
  }
  if (name == "Vertical") {
    float v = (GetKey(KeyCode::Up) || GetKey(KeyCode::W) ? 1.0f : 0.0f) -
              (GetKey(KeyCode::Down) || GetKey(KeyCode::S) ? 1.0f : 0.0f);
    if (v == 0.0f) v = -pad(gState.gamepadAxes[static_cast<size_t>(GamepadAxis::LeftY)]);
    return v;
  }
  return 0.0f;
}
bool Input::GetButton(std::string_view name) {
  if (name == "Fire2") return gState.mouse[1];
  if (name == "Fire1") return gState.mouse[0];
  return false;
}
int Input::touchCount() { return static_cast<int>(gState.touches.size()); }
bool Input::touchSupported() { return gState.touchScreen; }
Touch Input::GetTouch(int i) {
  if (i < 0 || i >= touchCount()) return {};
  return gState.touches[static_cast<size_t>(i)];
}
Vector3 Input::acceleration() { return gState.acceleration; }
bool Input::gamepadConnected() { return gState.gamepadConnected; }
float Input::GetGamepadAxis(GamepadAxis a) { return gState.gamepadAxes[static_cast<size_t>(a)]; }
bool Input::GetGamepadButton(GamepadButton b) { return gState.gamepadButtons[static_cast<size_t>(b)]; }

}  // namespace kw::engine
