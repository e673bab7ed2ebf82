#pragma once
// Desktop input: drains SDL's event queue once per frame into engine::Input's state.
// Keys, mouse (pixels, origin bottom left, wheel notches), touch fingers, the first game
// controller (axes, buttons; its handle serves rumble), and acceleration: a real
// accelerometer through SDL_Sensor when the machine has one, else the gamepad's left
// stick or the arrow keys stand in for tilting the device.
#include <cstdint>

struct _SDL_GameController;
struct _SDL_Sensor;
union SDL_Event;

namespace kw::engine::sdl {

class SdlWindow;

class SdlInput {
 public:
  // What happened to the window during the pump.
  struct WindowState {
    bool quit = false;       // the window was closed
    bool minimized = false;
    bool focused = true;
    bool resized = false;
    bool background = false;  // the app went to the background (a phone's home button)
  };

  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void Init();  // keys and touch; the video subsystem is the window's
  // Controllers and sensors (a scan of the machine's devices, some milliseconds): the
  // game opens them once its first picture is up. Controllers present then arrive as
  // SDL_CONTROLLERDEVICEADDED events.
  void OpenDevices();
  void Shutdown();

  // Starts the input frame and applies every pending event. F11 toggles fullscreen.
  void Pump(SdlWindow& window);
  // While minimised: blocks up to `ms` for an event instead of spinning.
  void WaitForEvent(int ms);
  // One event, already taken from the queue (tests feed synthetic ones).
  void Apply(const SDL_Event& event, SdlWindow& window);

  const WindowState& window() const { return state_; }
  _SDL_GameController* controller() const { return controller_; }
  bool hasAccelerometer() const { return sensor_ != nullptr; }

 private:
  void UpdateAcceleration();

  WindowState state_;
  _SDL_GameController* controller_ = nullptr;
  int32_t controllerId_ = -1;
  _SDL_Sensor* sensor_ = nullptr;
  bool initialised_ = false, devicesOpen_ = false;
};

}  // namespace kw::engine::sdl
