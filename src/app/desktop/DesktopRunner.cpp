// The desktop player: an SDL2 window with the OpenGL renderer, SDL_ttf text, SDL_mixer
// sound and SDL input, around the same GameSession the headless runner uses.
// The loop reads as: initialise, then per frame update (input, one engine frame, which
// renders through the renderer service) and draw (screenshot, swap), then shut down.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/lib/DesktopRunner.h"
#include "app/lib/GameSession.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/gl/GlScreenshot.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/SdlDeviceFactory.h"
#include "engine/backends/sdl/SdlFont.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/ui/UiSystem.h"

namespace kw::app {

namespace {

using Clock = std::chrono::steady_clock;

class DesktopApp {
 public:
  explicit DesktopApp(const Options& options) : options_(options) {}

  // 0 when the game is ready to run, else the exit code (the reason is printed).
  int Initialise() {
    engine::sdl::SdlWindow::Settings ws;
    ws.width = options_.width;
    ws.height = options_.height;
    ws.fullscreen = options_.fullscreen;
    ws.openGlEs = options_.gles;
    renderer_.SetShadows(options_.shadows);
    std::string error;
    if (!window_.Open(ws, error)) return Fail(error);
    if (!font_.Open(error)) return Fail(error);
    if (!renderer_.Init(error)) return Fail(error);
    renderer_.SetGlyphSource(&font_);
    input_.Init();

    session_ = std::make_unique<GameSession>(options_, GameSession::Setup{});
    engine::Log::Info("OpenGL {0} on {1}", window_.glVersion(), window_.glRenderer());
    if (audio_.Open()) engine::Audio::UseBackend(&audio_);
    device_ = engine::sdl::MakeDevice(window_, options_.offline);
    if (device_) engine::Device::UseBackend(device_.get());
    // Pointer and touches to widgets, unless the session brought its own UI system.
    if (!engine::UiSystem::Current()) {
      ui_ = std::make_unique<engine::UiSystem>();
      session_->runtime().AddService(ui_.get());
    }
    session_->runtime().AddService(&renderer_);
    if (!session_->Boot()) {
      Shutdown();
      return 2;
    }
    last_ = Clock::now();
    return 0;
  }

  bool Running() const { return !done_; }

  // Input for this frame, then one engine frame of the real time since the last one.
  void Update() {
    input_.Pump(window_);
    const auto& ws = input_.window();
    audio_.SetFocusPaused(!ws.focused);
    if (ws.quit || session_->runtime().quitRequested()) {
      done_ = true;
      return;
    }
    if (ws.minimized) {
      // Nothing to show: sleep until something happens, and do not count the time.
      input_.WaitForEvent(100);
      last_ = Clock::now();
      skipDraw_ = true;
      return;
    }
    skipDraw_ = false;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    renderer_.SetScreenSize(window_.drawableWidth(), window_.drawableHeight());
    session_->runtime().Frame(dt);
    ++frames_;
    if (session_->runtime().quitRequested()) done_ = true;
    // --frames / --seconds end a window run as they end a headless one.
    if (options_.frames && frames_ >= *options_.frames) done_ = true;
    if (options_.seconds && engine::Time::unscaledTime + 1e-4f >= *options_.seconds) done_ = true;
  }

  // The frame was rendered during Update; take the screenshot if due, then present it.
  void Draw() {
    if (skipDraw_) return;
    if (!options_.screenshot.empty() && engine::Time::unscaledTime + 1e-4f >= options_.screenshotAt) {
      std::string error;
      if (engine::gl::SaveScreenshot(renderer_, options_.screenshot, error)) {
        engine::Log::Info("Screenshot written to {0}", options_.screenshot);
        exitCode_ = 0;
      } else {
        engine::Log::Error("Screenshot failed: {0}", error);
        exitCode_ = 1;
      }
      done_ = true;
    }
    window_.Swap();
  }

  int Shutdown() {
    if (!options_.screenshot.empty() && exitCode_ < 0) {
      engine::Log::Error("The game ended before the screenshot was due.");
      exitCode_ = 1;
    }
    if (session_) {
      session_->runtime().RemoveService(&renderer_);
      if (ui_) session_->runtime().RemoveService(ui_.get());
      session_.reset();  // destroys the scene while sound and device still answer
    }
    ui_.reset();
    engine::Audio::UseBackend(nullptr);
    audio_.Close();
    if (device_) engine::Device::UseBackend(nullptr);
    device_.reset();
    input_.Shutdown();
    return exitCode_ < 0 ? 0 : exitCode_;
  }

 private:
  static int Fail(const std::string& error) {
    std::fprintf(stderr, "kerbwise: %s\n", error.c_str());
    return 2;
  }

  Options options_;
  // Declared in start-up order; the window (and its GL context) outlives the renderer.
  engine::sdl::SdlWindow window_;
  engine::sdl::SdlFont font_;
  engine::gl::GlRenderer renderer_;
  engine::sdl::SdlInput input_;
  engine::sdl::SdlAudio audio_;
  std::unique_ptr<engine::DeviceBackend> device_;
  long frames_ = 0;
  std::unique_ptr<engine::UiSystem> ui_;
  std::unique_ptr<GameSession> session_;
  Clock::time_point last_;
  bool done_ = false, skipDraw_ = false;
  int exitCode_ = -1;
};

}  // namespace

int RunDesktop(const Options& options) {
  DesktopApp app(options);
  if (int rc = app.Initialise()) return rc;
  while (app.Running()) {
    app.Update();
    app.Draw();
  }
  return app.Shutdown();
}

}  // namespace kw::app
