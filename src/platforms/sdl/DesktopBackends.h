#pragma once
// The desktop platform: an SDL2 window with the OpenGL renderer, SDL_ttf text, SDL
// input (keys, mouse, touch, the first game controller), sound on an SDL audio device
// (opened once the first frame is on screen), the SDL
// device (rumble, links, clipboard, reachability) and a steady real-time clock.
#include <chrono>
#include <memory>
#include <string>

#include "platforms/gl/GlRenderer.h"
#include "platforms/sdl/SdlAudio.h"
#include "platforms/sdl/SdlFont.h"
#include "platforms/sdl/SdlInput.h"
#include "platforms/sdl/SdlWindow.h"
#include "engine/core/Backends.h"
#include "engine/device/Device.h"
#include "engine/render/RenderQuality.h"

namespace kw::engine::sdl {

class DesktopBackends : public Backends {
 public:
  struct Settings {
    SdlWindow::Settings window;
    bool offline = false;  // reachability reads "not reachable"
    bool shadows = true;   // the sun's shadows (off: --no-shadows)
    std::string programCache;  // the renderer's file of linked shader programs (empty: none)
    // Above 0: every frame counts this long, whatever the real time, so a window run
    // repeats itself exactly (window tests compare pictures of two runs).
    float fixedFrameTime = 0;
    // False where the main thread must never wait (a browser's): a minimised window
    // then runs no frame without sleeping for events.
    bool mayBlock = true;
  };
  // Null with `error` set (a sentence for the player) when no window can be opened.
  static std::unique_ptr<DesktopBackends> Open(const Settings& settings, std::string& error);
  ~DesktopBackends() override;

  const char* name() const override { return "desktop"; }
  InputBackend& input() override { return input_; }
  EngineService& renderer() override { return renderer_; }
  AudioBackend* audio() override { return &audio_; }
  DeviceBackend& device() override { return *device_; }
  FrameClock& clock() override { return clock_; }
  // Applies changed display settings, shows the frame, then holds to the frame cap.
  void Present() override;
  bool SaveScreenshot(const std::string& path, std::string& error) override;
  std::string Describe() const override;

  SdlWindow& window() { return window_; }
  gl::GlRenderer& gl() { return gl_; }
  const QualityGovernor& quality() const { return governor_; }

 protected:
  DesktopBackends() = default;
  // Opens everything in start-up order; false with `error` set.
  bool Init(const Settings& settings, std::string& error);
  // The device services of this platform (SdlDevice on the desktop).
  virtual std::unique_ptr<DeviceBackend> MakeDevice(const Settings& settings);
  void ApplyDisplaySettings();

  int settingsSeen_ = -1;
  bool fullscreenSeen_ = false;
  int frameCap_ = 0;  // frames a second; 0: none
  std::chrono::steady_clock::time_point nextFrame_{};

 private:
  // SDL events into the input state; the window's focus pauses sound.
  class Input : public InputBackend {
   public:
    explicit Input(DesktopBackends& owner) : owner_(owner) {}
    void Poll(InputState& state) override;
    WindowState window() const override;
    void WaitForEvent(int ms) override {
      if (owner_.mayBlock_) owner_.sdlInput_.WaitForEvent(ms);
    }

   private:
    DesktopBackends& owner_;
  };
  // The GL renderer, told the window's drawable size before each frame.
  class Renderer : public EngineService {
   public:
    explicit Renderer(DesktopBackends& owner) : owner_(owner) {}
    void Render() override;
    void OnSceneLoaded() override;

   private:
    DesktopBackends& owner_;
  };
  // Real time between frames, or a fixed length when the settings ask for one.
  class SteadyClock : public FrameClock {
   public:
    float NextFrame() override;
    void Restart() override { last_ = std::chrono::steady_clock::now(); }
    bool fixed() const override { return fixedFrameTime > 0; }
    float fixedFrameTime = 0;

   private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  };

  // In start-up order; the window (and its GL context) outlives the renderer.
  SdlWindow window_;
  SdlFont font_;
  gl::GlRenderer gl_;
  SdlInput sdlInput_;
  SdlAudio audio_;
  std::unique_ptr<DeviceBackend> device_;
  Input input_{*this};
  Renderer renderer_{*this};
  SteadyClock clock_;
  bool mayBlock_ = true;
  // Adaptive quality: each frame's work, from reading input to the swap's end (a frame
  // cap's wait comes after it), steers the renderer's quality step.
  QualityGovernor governor_;
  std::chrono::steady_clock::time_point frameStart_{};
  bool frameOpen_ = false;
  double refresh_ = 0;  // the display's refresh interval when the swap waits for it
  bool firstShown_ = false, audioStarted_ = false;
  void ApplyQuality();
};

}  // namespace kw::engine::sdl
