#include "platforms/sdl/DesktopBackends.h"

#include "platforms/gl/GlScreenshot.h"
#include "platforms/sdl/SdlDevice.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/prefs/UserSettings.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace kw::engine::sdl {

std::unique_ptr<DesktopBackends> DesktopBackends::Open(const Settings& settings, std::string& error) {
  std::unique_ptr<DesktopBackends> b(new DesktopBackends());
  if (!b->Init(settings, error)) return nullptr;
  return b;
}

bool DesktopBackends::Init(const Settings& settings, std::string& error) {
  if (!window_.Open(settings.window, error)) return false;
  if (!font_.Open(error)) return false;
  gl_.SetProgramCache(settings.programCache);
  if (!gl_.Init(error)) return false;
  gl_.SetGlyphSource(&font_);
  gl_.SetShadows(settings.shadows);
  sdlInput_.Init();
  device_ = MakeDevice(settings);
  clock_.fixedFrameTime = settings.fixedFrameTime;
  clock_.Restart();
  mayBlock_ = settings.mayBlock;
  // The window opened as the command line or the settings asked: that is the setting now.
  UserSettings::SetBool("display.fullscreen", window_.fullscreen());
  fullscreenSeen_ = window_.fullscreen();
  ApplyDisplaySettings();
  SDL_DisplayMode mode{};
  if (settings.window.vsync && SDL_GL_GetSwapInterval() != 0 &&
      SDL_GetWindowDisplayMode(window_.handle(), &mode) == 0 && mode.refresh_rate > 0)
    refresh_ = 1.0 / mode.refresh_rate;
  governor_.SetChoice(RenderQuality::choice());
  gl_.SetQuality(governor_.current());
  return true;
}

std::unique_ptr<DeviceBackend> DesktopBackends::MakeDevice(const Settings& settings) {
  return std::make_unique<SdlDevice>(window_.handle(), settings.offline);
}

void DesktopBackends::ApplyDisplaySettings() {
  settingsSeen_ = UserSettings::generation();
  window_.SetVsync(UserSettings::GetBool("display.vsync", true));
  frameCap_ = UserSettings::GetInt("display.frameCap", 0, 0, 1000);
  bool full = UserSettings::GetBool("display.fullscreen", window_.fullscreen());
  if (full != window_.fullscreen()) window_.SetFullscreen(full);
  fullscreenSeen_ = window_.fullscreen();
}

void DesktopBackends::ApplyQuality() {
  const QualityStep& step = governor_.current();
  gl_.SetQuality(step);
  Log::Info("Picture quality: {0} ({1}% scale, {2}, {3}).", step.name, static_cast<int>(std::lround(step.scale * 100)),
            step.samples > 1 ? Format("{0}x multisampling", step.samples) : std::string("no multisampling"),
            step.shadowMap > 0 ? Format("{0} shadow map", step.shadowMap) : std::string("no shadows"));
}

void DesktopBackends::Present() {
  // F11 switched the window itself: that is the setting now.
  if (window_.fullscreen() != fullscreenSeen_) {
    fullscreenSeen_ = window_.fullscreen();
    UserSettings::SetBool("display.fullscreen", fullscreenSeen_);
  }
  if (UserSettings::generation() != settingsSeen_) ApplyDisplaySettings();
  window_.Swap();
  firstShown_ = true;
  const auto now = std::chrono::steady_clock::now();
  // The frame cap's wait comes after the quality governor's measure: waiting is not work.
  if (frameCap_ > 0 && clock_.fixedFrameTime <= 0 && mayBlock_) {
    auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / frameCap_));
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
    nextFrame_ = std::max(nextFrame_, now) + period;
  }
  if (!frameOpen_) return;
  frameOpen_ = false;
  // A run whose frames count a fixed time (window tests) keeps one step: its pictures
  // must not depend on the machine's speed.
  if (clock_.fixed()) return;
  const double work = std::chrono::duration<double>(now - frameStart_).count();
  const double at = std::chrono::duration<double>(now.time_since_epoch()).count();
  if (governor_.AddFrame(work, at, refresh_)) ApplyQuality();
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
  // The sound device (tens of milliseconds with a sound server to ask), the window's
  // icon and the controllers wait until the first picture is on screen; the sound is
  // silent when there is no device and says so in the log.
  if (owner_.firstShown_ && !owner_.audioStarted_) {
    owner_.audioStarted_ = true;
    owner_.window_.ShowIcon();
    owner_.sdlInput_.OpenDevices();
    owner_.audio_.Open();
  }
  owner_.frameStart_ = std::chrono::steady_clock::now();
  owner_.frameOpen_ = true;
  owner_.sdlInput_.Pump(owner_.window_);
}

WindowState DesktopBackends::Input::window() const {
  const auto& w = owner_.sdlInput_.window();
  return {w.quit, w.minimized, w.focused, w.background};
}

void DesktopBackends::Renderer::OnSceneLoaded() {
  owner_.gl_.OnSceneLoaded();
  owner_.governor_.Settle();
}

void DesktopBackends::Renderer::Render() {
  // The player's choice, as the settings last set it.
  if (RenderQuality::choice() != owner_.governor_.choice()) {
    owner_.governor_.SetChoice(RenderQuality::choice());
    owner_.ApplyQuality();
  }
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
