/*
 * Translates SDL events into the engine's shared input state and keeps a small record of the
 * window's own state. Each Pump begins an input frame, applies the waiting events one by one and
 * then works out the acceleration, which may depend on the axes and keys just updated. Positions
 * are turned from SDL's top left origin to a bottom left one and scaled to drawable pixels. Init
 * has to come before OpenDevices, which does nothing otherwise, and Shutdown returns both to their
 * starting point.
 */
#include "platforms/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platforms/sdl/SdlWindow.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"

namespace kw::engine::sdl {

namespace {

// The engine's numbers put right before middle, unlike SDL's. Extra buttons give -1.
int MapMouseButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Gives the index into gamepadAxes, or -1 for an axis the engine does not know, which Apply then
// drops.
int MapAxis(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return static_cast<int>(GamepadAxis::LeftX);
    case SDL_CONTROLLER_AXIS_LEFTY: return static_cast<int>(GamepadAxis::LeftY);
    case SDL_CONTROLLER_AXIS_RIGHTX: return static_cast<int>(GamepadAxis::RightX);
    case SDL_CONTROLLER_AXIS_RIGHTY: return static_cast<int>(GamepadAxis::RightY);
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return static_cast<int>(GamepadAxis::TriggerLeft);
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return static_cast<int>(GamepadAxis::TriggerRight);
    default: return -1;
  }
}

// Same contract as MapAxis, for gamepadButtons: buttons such as the stick clicks have no entry and
// give -1.
int MapButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(GamepadButton::A);
    case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(GamepadButton::B);
    case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(GamepadButton::X);
    case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(GamepadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(GamepadButton::Back);
    case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(GamepadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(GamepadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(GamepadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(GamepadButton::DpadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(GamepadButton::DpadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(GamepadButton::DpadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(GamepadButton::DpadRight);
    default: return -1;
  }
}

// The pointer leads into the touches vector, so it must not be used after a touch has been added.
Touch* FindTouch(InputState& s, int id) {
  for (auto& t : s.touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

}  // namespace

SdlInput::~SdlInput() { Shutdown(); }

void SdlInput::Init() {
  if (initialised_) return;
  initialised_ = true;
  // The key binding screen shows what the player's own layout prints at a position.
  KeyBindings::SetNamer([](int scancode) -> std::string {
    // Scancode to key by the current layout, then key to name: the position of Y on a US keyboard
    // reads "Z" on a German one. The result is copied into a string because SDL may reuse its
    // buffer at the next call.
    return SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)));
  });
  Input::State().touchScreen = SDL_GetNumTouchDevices() > 0;
}

void SdlInput::OpenDevices() {
  if (!initialised_ || devicesOpen_) return;
  // Set before the attempts, so a machine without controllers or sensors is scanned once and not
  // at every call.
  devicesOpen_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0)
    Log::Info("Game controllers are not available: {0}", SDL_GetError());
  // Started apart from the controllers, so either can be missing without costing the other.
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      // An accelerometer that will not open is passed over for the next; the first that opens is
      // kept.
      sensor_ = SDL_SensorOpen(i);
      if (sensor_) {
        Log::Info("Accelerometer: {0}", SDL_SensorGetDeviceName(i));
        break;
      }
    }
  }
}

// Handles are closed before the subsystems they belong to are quit. The flag makes a second call,
// such as the destructor's, do nothing.
void SdlInput::Shutdown() {
  if (!initialised_) return;
  if (controller_) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  if (sensor_) SDL_SensorClose(sensor_);
  sensor_ = nullptr;
  if (devicesOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC | SDL_INIT_SENSOR);
  initialised_ = devicesOpen_ = false;
}

void SdlInput::Pump(SdlWindow& window) {
  Input::State().BeginFrame();
  // A resize is reported for one pump. The other flags hold until an event changes them, and
  // nothing here takes `quit` back.
  state_.resized = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Apply(e, window);
  // Comes after the queue is empty so that tilt uses this frame's stick and arrow keys, not the
  // last one's.
  UpdateAcceleration();
}

// With a null event SDL leaves what arrived in the queue, so the next Pump still sees it.
void SdlInput::WaitForEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void SdlInput::Apply(const SDL_Event& e, SdlWindow& window) {
  InputState& s = Input::State();
  // SDL gives the mouse in window units. In a window 720 high with a ratio of 2, a pointer at
  // (100, 50) becomes (200, (720 - 50) * 2) = (200, 1340).
  float rx = window.pixelRatioX(), ry = window.pixelRatioY();
  float winH = static_cast<float>(window.windowHeight());
  switch (e.type) {
    case SDL_QUIT:
      state_.quit = true;
      break;
    // A phone sends these as the app goes to the background and comes back.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: state_.background = true; break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: state_.background = false; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: state_.minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: state_.minimized = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: state_.focused = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: state_.focused = false; break;
        // Sent for a change by the program as well as by the user, so a fullscreen switch is
        // noticed too.
        case SDL_WINDOWEVENT_SIZE_CHANGED: state_.resized = true; break;
        case SDL_WINDOWEVENT_CLOSE: state_.quit = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeated presses; dropping them leaves one down and one up.
      if (e.key.repeat) break;
      bool down = e.type == SDL_KEYDOWN;
      // By position: the scancode, whatever the layout prints on the key.
      const int scancode = static_cast<int>(e.key.keysym.scancode);
      // A press the binding code accepts goes no further, so choosing a new key does not also act
      // in the game. Releases are not offered.
      if (down && KeyBindings::OfferKey(scancode)) break;
      KeyCode k = KeyBindings::Map(scancode);
      if (k != KeyCode::None) s.SetKey(k, down);
      // Tests the mapped key, so the toggle follows the bindings and not a fixed position.
      if (down && k == KeyCode::F11) window.ToggleFullscreen();
      break;
    }
    case SDL_MOUSEMOTION:
      s.mousePosition = {static_cast<float>(e.motion.x) * rx, (winH - static_cast<float>(e.motion.y)) * ry};
      // Added up, since several motions may arrive in one pump. A difference needs no window
      // height, just the sign of y turned.
      s.mouseDelta += Vector2{static_cast<float>(e.motion.xrel) * rx, -static_cast<float>(e.motion.yrel) * ry};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The click carries its own position, so the state is right even without a motion event
      // before it.
      s.mousePosition = {static_cast<float>(e.button.x) * rx, (winH - static_cast<float>(e.button.y)) * ry};
      s.SetMouseButton(MapMouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      float notches = static_cast<float>(e.wheel.y);
      // Some systems reverse the wheel ("natural" scrolling); SDL marks this and the sign is
      // turned back.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      s.scrollNotches += notches;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers come as fractions of the window, 0 to 1, so they scale by the drawable size
      // directly: y 0.25 at 1080 high becomes 810 from the bottom.
      float w = static_cast<float>(window.drawableWidth()), h = static_cast<float>(window.drawableHeight());
      int id = static_cast<int>(e.tfinger.fingerId);
      Vector2 pos{e.tfinger.x * w, (1.0f - e.tfinger.y) * h};
      Vector2 delta{e.tfinger.dx * w, -e.tfinger.dy * h};
      Touch* t = FindTouch(s, id);
      if (e.type == SDL_FINGERDOWN) {
        // A finger already listed starts again in its old entry, so an id does not appear twice.
        if (!t) {
          s.touches.push_back({id, TouchPhase::Began, pos, {}});
        } else {
          t->phase = TouchPhase::Began;
          t->position = pos;
        }
      } else if (t) {
        t->deltaPosition += delta;
        t->position = pos;
        // A finger that lands and moves within one frame stays Began, or the game would miss the
        // landing. Lifting wins over both.
        if (e.type == SDL_FINGERUP) t->phase = TouchPhase::Ended;
        else if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!controller_) {
        // Here `which` is a device index, while in the later events it is an instance id. The id
        // is therefore fetched from the opened handle and used to ignore every other controller.
        controller_ = SDL_GameControllerOpen(e.cdevice.which);
        if (controller_) {
          controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
          s.gamepadConnected = true;
          Log::Info("Game controller connected: {0}", SDL_GameControllerName(controller_));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerId_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        controllerId_ = -1;
        s.gamepadConnected = false;
        // No release events follow a lost controller, so a held stick or button would otherwise
        // stay held.
        s.gamepadAxes.fill(0.0f);
        s.gamepadButtons.fill(false);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.which == controllerId_) {
        // The raw range is uneven: -32768 / 32767 is a little below -1, hence the clamp.
        if (int a = MapAxis(e.caxis.axis); a >= 0)
          s.gamepadAxes[static_cast<size_t>(a)] = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.which == controllerId_) {
        if (int b = MapButton(e.cbutton.button); b >= 0)
          s.gamepadButtons[static_cast<size_t>(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
      }
      break;
    default:
      break;
  }
}

void SdlInput::UpdateAcceleration() {
  InputState& s = Input::State();
  if (sensor_) {
    float v[3] = {0, 0, 0};
    // If the read fails the last value stays.
    if (SDL_SensorGetData(sensor_, v, 3) == 0) {
      // SDL reports m/s^2 with +z out of a screen lying face up; ours is in g with a
      // face-up device reading (0, 0, -1).
      s.acceleration = {-v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY, -v[2] / SDL_STANDARD_GRAVITY};
    }
    return;
  }
  // No sensor: tilt comes from the left stick, else the arrow keys (a firm half tilt).
  float x = 0;
  if (s.gamepadConnected) x = s.gamepadAxes[static_cast<size_t>(GamepadAxis::LeftX)];
  // Below 0.15 the stick counts as resting and the arrow keys decide. Both arrows together cancel
  // to 0.
  if (std::fabs(x) < 0.15f) {
    x = 0;
    if (s.keys[static_cast<size_t>(KeyCode::Left)]) x -= 0.5f;
    if (s.keys[static_cast<size_t>(KeyCode::Right)]) x += 0.5f;
  }
  x = std::clamp(x, -1.0f, 1.0f);
  // z is chosen to make the vector one g long: x = 0.5 gives z = -0.866, and x = 0 gives (0, 0,
  // -1), a device lying flat.
  s.acceleration = {x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))};
}

}  // namespace kw::engine::sdl
