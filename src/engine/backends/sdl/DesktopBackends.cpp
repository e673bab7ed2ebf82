#include "engine/backends/sdl/DesktopBackends.h"

#include "engine/backends/gl/GlScreenshot.h"
#include "engine/backends/sdl/SdlDevice.h"
#include <thread>

#include "engine/core/Format.h"
#include "engine/prefs/UserSettings.h"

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
  // The window opened as the command line or the settings asked: that is the setting now.
  UserSettings::SetBool("display.fullscreen", b->window_.fullscreen());
  b->fullscreenSeen_ = b->window_.fullscreen();
  b->ApplyDisplaySettings();
  return b;
}

void DesktopBackends::ApplyDisplaySettings() {
  settingsSeen_ = UserSettings::generation();
  window_.SetVsync(UserSettings::GetBool("display.vsync", true));
  frameCap_ = UserSettings::GetInt("display.frameCap", 0, 0, 1000);
  bool full = UserSettings::GetBool("display.fullscreen", window_.fullscreen());
  if (full != window_.fullscreen()) window_.SetFullscreen(full);
  fullscreenSeen_ = window_.fullscreen();
}

void DesktopBackends::Present() {
  // F11 switched the window itself: that is the setting now.
  if (window_.fullscreen() != fullscreenSeen_) {
    fullscreenSeen_ = window_.fullscreen();
    UserSettings::SetBool("display.fullscreen", fullscreenSeen_);
  }
  if (UserSettings::generation() != settingsSeen_) ApplyDisplaySettings();
  window_.Swap();
  if (frameCap_ > 0 && clock_.fixedFrameTime <= 0) {
    auto now = std::chrono::steady_clock::now();
    auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / frameCap_));
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
    nextFrame_ = std::max(nextFrame_, now) + period;
  }
}

DesktopBackends::~DesktopBackends() {
  // The window opens next time where and as it was left.
  int x, y, w, h;
  if (window_.WindowedGeometry(x, y, w, h)) {
    UserSettings::SetInt("window.x", x);
    UserSettings::SetInt("window.y", y);
    UserSettings::SetInt("window.width", w);
    UserSettings::SetInt("window.height", h);
  }
  UserSettings::SetBool("display.fullscreen", window_.fullscreen());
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
