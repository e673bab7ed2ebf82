#pragma once
// Input as components read it: keys, pointer, touches, named axes, tilt, gamepad.
// A backend (SDL events, or a script when headless) writes the state once per frame in
// the input-poll step; "Down" and "Up" hold for exactly that frame.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace kw::engine {

enum class KeyCode {
  None, Up, Down, Left, Right, W, A, S, D, R, Space, Escape, Return, F11, P, M, C, Tab,
  LeftShift, Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;       // pixels, origin bottom left
  Vector2 deltaPosition;  // pixels since the last frame
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
  A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

// The whole input state of one frame; backends fill it, Input reads it.
struct InputState {
  std::array<bool, static_cast<size_t>(KeyCode::Count)> keys{}, keysDown{}, keysUp{};
  std::array<bool, 3> mouse{}, mouseDown{}, mouseUp{};
  Vector2 mousePosition;  // pixels, origin bottom left
  Vector2 mouseDelta;     // pixels this frame
  float scrollNotches = 0;
  std::vector<Touch> touches;
  bool touchScreen = false;  // the device has a touch screen
  Vector3 acceleration{0, 0, -1};  // in g; a device lying flat, screen up
  bool gamepadConnected = false;
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> gamepadAxes{};
  std::array<bool, static_cast<size_t>(GamepadButton::Count)> gamepadButtons{};

  // Starts a frame: edges of the last frame are cleared, held state stays.
  void BeginFrame();
  void SetKey(KeyCode k, bool down);
  void SetMouseButton(int button, bool down);
};

class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  // "Mouse X", "Mouse Y": pointer movement x 0.1; "Mouse ScrollWheel": 0.1 per notch;
  // "Horizontal", "Vertical": arrows/WASD and the gamepad's left stick, -1..1.
  static float GetAxis(std::string_view name);
  // "Fire2": the secondary mouse button.
  static bool GetButton(std::string_view name);
  static int touchCount();
  // Whether the device has a touch screen (a desktop may have one too).
  static bool touchSupported();
  static Touch GetTouch(int index);
  static Vector3 acceleration();
  static bool gamepadConnected();
  static float GetGamepadAxis(GamepadAxis a);
  static bool GetGamepadButton(GamepadButton b);

  // The state backends write and tests set.
  static InputState& State();
};

}  // namespace kw::engine
