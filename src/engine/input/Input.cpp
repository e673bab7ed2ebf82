/*
 * Turns key, button and touch reports into per-frame state and answers the game's queries from it.
 * The state lives in the current Services, so the reporting side and the queries share one record.
 * BeginFrame has to run before a frame's reports: it clears the edge flags, which SetKey and
 * SetMouseButton raise again only when a held state changes.
 */
#include "engine/input/Input.h"

#include <cmath>

#include "engine/core/Services.h"

namespace kw::engine {

namespace {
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
  // Runs after the erase, so a touch that began last frame turns Stationary here; a later movement
  // report has to set phase and delta again.
  for (auto& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}
void InputState::SetKey(KeyCode k, bool down) {
  // A repeated report of the same state stops here, so holding a key raises keysDown once. A press
  // and release within one frame leave both edges set and the key up.
  if (keys[Key(k)] == down) return;
  keys[Key(k)] = down;
  (down ? keysDown : keysUp)[Key(k)] = true;
}
void InputState::SetMouseButton(int b, bool down) {
  // The range tests come first because b indexes the array in the last one.
  if (b < 0 || b > 2 || mouse[static_cast<size_t>(b)] == down) return;
  mouse[static_cast<size_t>(b)] = down;
  (down ? mouseDown : mouseUp)[static_cast<size_t>(b)] = true;
}

InputState& Input::State() { return Services::Current().input; }
bool Input::GetKey(KeyCode k) { return Services::Current().input.keys[Key(k)]; }
bool Input::GetKeyDown(KeyCode k) { return Services::Current().input.keysDown[Key(k)]; }
bool Input::GetKeyUp(KeyCode k) { return Services::Current().input.keysUp[Key(k)]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && Services::Current().input.mouse[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && Services::Current().input.mouseDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && Services::Current().input.mouseUp[static_cast<size_t>(b)]; }
Vector2 Input::mousePosition() { return Services::Current().input.mousePosition; }

float Input::GetAxis(std::string_view name) {
  if (name == "Mouse X") return Services::Current().input.mouseDelta.x * 0.1f;
  if (name == "Mouse Y") return Services::Current().input.mouseDelta.y * 0.1f;
  if (name == "Mouse ScrollWheel") return Services::Current().input.scrollNotches * 0.1f;
  // Values inside the zone become 0 and the rest pass unscaled: 0.1 gives 0, 0.2 stays 0.2.
  auto pad = [](float v) { return std::abs(v) < 0.15f ? 0.0f : v; };  // stick dead zone
  if (name == "Horizontal") {
    // Opposite keys cancel: Left and D together give 1 - 1 = 0, and the stick then decides as if
    // no key were held.
    float v = (GetKey(KeyCode::Right) || GetKey(KeyCode::D) ? 1.0f : 0.0f) -
              (GetKey(KeyCode::Left) || GetKey(KeyCode::A) ? 1.0f : 0.0f);
    if (v == 0.0f) v = pad(Services::Current().input.gamepadAxes[static_cast<size_t>(GamepadAxis::LeftX)]);
    return v;
  }
  if (name == "Vertical") {
    float v = (GetKey(KeyCode::Up) || GetKey(KeyCode::W) ? 1.0f : 0.0f) -
              (GetKey(KeyCode::Down) || GetKey(KeyCode::S) ? 1.0f : 0.0f);
    // Negated so that a LeftY of -1 reads as 1, the same as Up or W.
    if (v == 0.0f) v = -pad(Services::Current().input.gamepadAxes[static_cast<size_t>(GamepadAxis::LeftY)]);
    return v;
  }
  return 0.0f;
}
bool Input::GetButton(std::string_view name) {
  if (name == "Fire2") return Services::Current().input.mouse[1];
  if (name == "Fire1") return Services::Current().input.mouse[0];
  return false;
}
int Input::touchCount() { return static_cast<int>(Services::Current().input.touches.size()); }
bool Input::touchSupported() { return Services::Current().input.touchScreen; }
Touch Input::GetTouch(int i) {
  // An index out of range gives a default Touch, whose phase is Began, so callers should stay
  // below touchCount.
  if (i < 0 || i >= touchCount()) return {};
  return Services::Current().input.touches[static_cast<size_t>(i)];
}
Vector3 Input::acceleration() { return Services::Current().input.acceleration; }
bool Input::gamepadConnected() { return Services::Current().input.gamepadConnected; }
float Input::GetGamepadAxis(GamepadAxis a) { return Services::Current().input.gamepadAxes[static_cast<size_t>(a)]; }
bool Input::GetGamepadButton(GamepadButton b) { return Services::Current().input.gamepadButtons[static_cast<size_t>(b)]; }

}  // namespace kw::engine
