#include "engine/backends/sdl/DesktopBackends.h"

#include "engine/backends/gl/GlScreenshot.h"
#include "engine/backends/sdl/SdlDevice.h"
#include "engine/core/Format.h"

namespace kw::engine::sdl {

std::unique_ptr<DesktopBackends> DesktopBackends::Open(const Settings& settings, std::string& error) {
  std::unique_ptr<DesktopBackends> b(new DesktopBackends());
  if (!b->window_.Open(settings.window, error)) return nullptr;
  if (!b->font_.Open(error)) return nullptr;
  if (!b->gl_.Init(error)) return nullptr;
  b->gl_.SetGlyphSource(&b->font_);
  b->gl_.SetShadows(settings.shadows);
  b->sdlInput_.Init();
  b->audio_.Open();  // silent when there is no sound device; it says so in the log
  b->device_ = std::make_unique<SdlDevice>(b->window_.handle(), settings.offline);
  b->clock_.fixedFrameTime = settings.fixedFrameTime;
  b->clock_.Restart();
  return b;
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
