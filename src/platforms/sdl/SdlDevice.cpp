#include "platforms/sdl/SdlDevice.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/NetworkProbe.h"

namespace kw::engine::sdl {

namespace {
constexpr Uint32 kRumbleMs = 400;          // about a phone's default buzz
constexpr Uint64 kReachabilityCacheMs = 2000;
}  // namespace

SdlDevice::SdlDevice(SDL_Window* window, bool offline) : window_(window), offline_(offline) {}

SdlDevice::~SdlDevice() {
  for (auto* gc : opened_) SDL_GameControllerClose(gc);
}

void SdlDevice::Vibrate() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Use the input backend's handle when it has one open; open our own otherwise.
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (!gc) {
      gc = SDL_GameControllerOpen(i);
      if (!gc) continue;
      opened_.push_back(gc);
    }
    if (SDL_GameControllerHasRumble(gc)) {
      SDL_GameControllerRumble(gc, 0xC000, 0xFFFF, kRumbleMs);
      return;
    }
  }
  // No controller that can rumble: nothing to do on a desktop.
}

void SdlDevice::DrawableSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
  if (w <= 0 || h <= 0) {
    w = 1920;  // no window yet: the reference size keeps layouts sane
    h = 1080;
  }
}

int SdlDevice::ScreenWidth() const {
  int w, h;
  DrawableSize(w, h);
  return w;
}

int SdlDevice::ScreenHeight() const {
  int w, h;
  DrawableSize(w, h);
  return h;
}

NetworkReachability SdlDevice::Reachability() const {
  if (offline_) return NetworkReachability::NotReachable;
  const Uint64 now = SDL_GetTicks64();
  if (!haveCache_ || now - cachedAt_ >= kReachabilityCacheMs) {
    cached_ = NetworkProbe::Check(false);
    cachedAt_ = now;
    haveCache_ = true;
  }
  return cached_;
}

void SdlDevice::OpenURL(std::string_view url) {
  const std::string u(url);
  if (SDL_OpenURL(u.c_str()) != 0) Log::Error("Could not open the link {0}: {1}", u, SDL_GetError());
}

void SdlDevice::CopyToClipboard(std::string_view text) {
  const std::string t(text);
  if (SDL_SetClipboardText(t.c_str()) != 0) Log::Error("Could not copy to the clipboard: {0}", SDL_GetError());
}

}  // namespace kw::engine::sdl
