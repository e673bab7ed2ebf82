/*
 * Brings up the window, font, GL renderer, input and audio as one set and passes each frame's work
 * on to them. Open builds the set through Init, which gives up when the window, font or renderer
 * fails and leaves the reason in `error`. The nested Input and Renderer reach the shared parts
 * through owner_: Poll pumps the events whose result window() reports, and Render reads the
 * window's size afresh before drawing.
 */
#include "engine/backends/sdl/DesktopBackends.h"

#include "engine/backends/gl/GlScreenshot.h"
#include "engine/backends/sdl/SdlDevice.h"
#include "engine/core/Format.h"

namespace kw::engine::sdl {

std::unique_ptr<DesktopBackends> DesktopBackends::Open(const Settings& settings, std::string& error) {
  std::unique_ptr<DesktopBackends> b(new DesktopBackends());
  // A failed Init destroys the set here, so the destructor's Close and Shutdown also run for parts
  // that Init never reached.
  if (!b->Init(settings, error)) return nullptr;
  return b;
}

bool DesktopBackends::Init(const Settings& settings, std::string& error) {
  if (!window_.Open(settings.window, error)) return false;
  if (!font_.Open(error)) return false;
  if (!gl_.Init(error)) return false;
  gl_.SetGlyphSource(&font_);
  gl_.SetShadows(settings.shadows);
  sdlInput_.Init();
  audio_.Open();  // silent when there is no sound device; it says so in the log
  device_ = MakeDevice(settings);
  clock_.fixedFrameTime = settings.fixedFrameTime;
  clock_.Restart();
  mayBlock_ = settings.mayBlock;
  return true;
}

std::unique_ptr<DeviceBackend> DesktopBackends::MakeDevice(const Settings& settings) {
  return std::make_unique<SdlDevice>(window_.handle(), settings.offline);
}

DesktopBackends::~DesktopBackends() {
  audio_.Close();
  sdlInput_.Shutdown();
}

void DesktopBackends::Input::Poll(InputState& /*state*/) {
  owner_.sdlInput_.Pump(owner_.window_);
}

WindowState DesktopBackends::Input::window() const {
  const auto& w = owner_.sdlInput_.window();
  return {w.quit, w.minimized, w.focused, w.background};
}

void DesktopBackends::Renderer::Render() {
  owner_.gl_.SetScreenSize(owner_.window_.drawableWidth(), owner_.window_.drawableHeight());
  owner_.gl_.Render();
}

float DesktopBackends::SteadyClock::NextFrame() {
  // A fixed length skips the clock altogether: 0.02 gives 0.02 however long the frame really took.
  if (fixedFrameTime > 0) return fixedFrameTime;
  auto now = std::chrono::steady_clock::now();
  float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return dt;
}

bool DesktopBackends::SaveScreenshot(const std::string& path, std::string& error) {
  return gl::SaveScreenshot(gl_, path, error);
}

std::string DesktopBackends::Describe() const {
  // An ES context names its API in its version string; a desktop one does not.
  const std::string& v = window_.glVersion();
  return Format("{0}{1} on {2}", v.rfind("OpenGL", 0) == 0 ? "" : "OpenGL ", v, window_.glRenderer());
}

}  // namespace kw::engine::sdl
