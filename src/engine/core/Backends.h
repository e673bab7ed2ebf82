#pragma once
// What a platform supplies to run the engine, chosen once at start-up: input, the
// renderer, sound, the device and the frame clock. The desktop set (SDL, OpenGL,
// SDL audio) and the headless set are the two; an Android set would be a third.
#include <string>

#include "engine/core/EngineService.h"

namespace kw::engine {

struct InputState;
class AudioBackend;
class DeviceBackend;

// What happened to the window, as of the last input poll.
struct WindowState {
  bool quit = false;  // closed by the player
  bool minimized = false;
  bool focused = true;
  bool background = false;  // the app is in the background (Android's lifecycle)
  // Shown and in front: the game plays sound and a level runs.
  bool foreground() const { return focused && !minimized && !background; }
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Starts the input frame in `state` (last frame's edges cleared) and applies what
  // arrived since the last poll.
  virtual void Poll(InputState& state) = 0;
  // Headless: always open, shown and focused.
  virtual WindowState window() const { return {}; }
  // While nothing is shown: blocks up to `ms` for an event instead of spinning.
  virtual void WaitForEvent(int /*ms*/) {}
};

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds since the previous frame.
  virtual float NextFrame() = 0;
  // The time since the previous frame will not count (after a minimised stretch).
  virtual void Restart() {}
  // Every frame the same length, so every run of the same input is the same.
  virtual bool fixed() const = 0;
};

class Backends {
 public:
  virtual ~Backends() = default;
  virtual const char* name() const = 0;
  virtual InputBackend& input() = 0;
  // Draws the finished frame in the render step; the last service of a frame.
  virtual EngineService& renderer() = 0;
  // Null: the sound recorder serves (no sound device could be opened, or headless).
  virtual AudioBackend* audio() = 0;
  virtual DeviceBackend& device() = 0;
  virtual FrameClock& clock() = 0;
  // Shows the rendered frame (the window's buffer swap); headless: nothing to show.
  virtual void Present() {}
  // Writes what the last frame showed as a PNG.
  virtual bool SaveScreenshot(const std::string& /*path*/, std::string& error) {
    error = "there is no window to take a screenshot of";
    return false;
  }
  // One line for the log: what is drawing and playing.
  virtual std::string Describe() const { return name(); }
};

}  // namespace kw::engine
