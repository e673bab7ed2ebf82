// The desktop player: the game session on the desktop backends (an SDL2 window with
// the OpenGL renderer, SDL_ttf text, sound on SDL audio and SDL input). The loop reads as:
// initialise, then per frame update (one engine frame: input, logic, render) and draw
// (screenshot when due, present), then shut down.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/lib/DesktopRunner.h"
#include "app/lib/GameSession.h"
#include "app/lib/ScriptRunner.h"
#include "platforms/sdl/SdlWindow.h"

namespace kw::app {

namespace {

class DesktopApp {
 public:
  explicit DesktopApp(const Options& options) : options_(options) {}

  // The game could not start: why, on the terminal, and in a dialog when another copy
  // holds the data folder (the log has that one already). A run given its length or a
  // script is automation, which must never wait for a click.
  int OpenFailed(const std::string& error) const {
    if (GameSession::Refusal().empty()) std::fprintf(stderr, "kerbwise: %s\n", error.c_str());
    else if (!options_.seconds && !options_.frames && options_.script.empty() && options_.screenshot.empty())
      engine::sdl::ShowErrorDialog("Kerbwise", error);
    // The platform cannot run the game: a runtime failure; another copy running on the
    // same data folder is refused as a usage error.
    return GameSession::Refusal().empty() ? 1 : 2;
  }

  // A --script run: the script drives the frames, each one shown in the window.
  int RunScript() {
    std::string error;
    auto session = GameSession::Open(options_, {}, error);
    if (!session) return OpenFailed(error);
    return RunSessionScript(*session, std::cerr);
  }

  // 0 when the game is ready to run, else the exit code (the reason is printed).
  int Initialise() {
    std::string error;
    session_ = GameSession::Open(options_, {}, error);
    if (!session_) return OpenFailed(error);
    if (!session_->Boot()) return 2;
    return 0;
  }

  bool Running() const { return !done_; }

  void Update() {
    auto& host = session_->host();
    long before = host.framesRun();
    if (!host.Frame()) done_ = true;
    drew_ = host.framesRun() != before;
    // --frames / --seconds end a window run as they end a headless one.
    if (options_.frames && host.framesRun() >= *options_.frames) done_ = true;
    if (options_.seconds && engine::Time::unscaledTime + 1e-4f >= *options_.seconds) done_ = true;
  }

  // The frame was rendered during Update; take the screenshot if due, then present it.
  void Draw() {
    if (!drew_) return;
    auto& host = session_->host();
    if (!options_.screenshot.empty() && engine::Time::unscaledTime + 1e-4f >= options_.screenshotAt) {
      std::string error;
      if (host.backends().SaveScreenshot(options_.screenshot, error)) {
        engine::Log::Info("Screenshot written to {0}", options_.screenshot);
        exitCode_ = 0;
      } else {
        engine::Log::Error("Screenshot failed: {0}", error);
        exitCode_ = 1;
      }
      done_ = true;
    }
    host.Present();
  }

  int Shutdown() {
    if (!options_.screenshot.empty() && exitCode_ < 0) {
      engine::Log::Error("The game ended before the screenshot was due.");
      exitCode_ = 1;
    }
    session_.reset();
    return exitCode_ < 0 ? 0 : exitCode_;
  }

 private:
  Options options_;
  std::unique_ptr<GameSession> session_;
  bool done_ = false, drew_ = false;
  int exitCode_ = -1;
};

}  // namespace

#ifdef __EMSCRIPTEN__
// In a browser the page owns the loop: one update and draw per animation frame, each
// returning to the browser, which shows the frame and delivers input in between.
int RunDesktop(const Options& options) {
  auto* app = new DesktopApp(options);
  if (int rc = app->Initialise()) {
    delete app;
    return rc;
  }
  emscripten_set_main_loop_arg(
      [](void* p) {
        auto* a = static_cast<DesktopApp*>(p);
        a->Update();
        a->Draw();
        if (a->Running()) return;
        emscripten_cancel_main_loop();
        int rc = a->Shutdown();
        delete a;
        EM_ASM({ if (Module.kwExited) Module.kwExited($0); }, rc);
      },
      app, 0, false);
  return 0;  // the runtime stays alive: main has returned, the loop runs on
}
#else
int RunDesktop(const Options& options) {
  DesktopApp app(options);
  if (!options.script.empty()) return app.RunScript();
  if (int rc = app.Initialise()) return rc;
  while (app.Running()) {
    app.Update();
    app.Draw();
  }
  return app.Shutdown();
}
#endif

}  // namespace kw::app
