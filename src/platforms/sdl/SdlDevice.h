#pragma once
// Desktop device services on SDL: gamepad rumble for vibration, the window's drawable
// size as the screen, reachability from the network interfaces (--offline forces
// none), links through the desktop's URL handler, and the clipboard for sharing.
#include <SDL.h>

#include <vector>

#include "engine/device/Device.h"

namespace kw::engine::sdl {

class SdlDevice : public DeviceBackend {
 public:
  // `window` may be null (then the screen reads 1920 x 1080); not owned.
  SdlDevice(SDL_Window* window, bool offline);
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  void Vibrate() override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  NetworkReachability Reachability() const override;
  void OpenURL(std::string_view url) override;
  void CopyToClipboard(std::string_view text) override;

 private:
  void DrawableSize(int& w, int& h) const;

  SDL_Window* window_;
  bool offline_;
  std::vector<SDL_GameController*> opened_;  // controllers we opened and must close
  // Interfaces change rarely and callers may ask every frame: keep the answer briefly.
  mutable NetworkReachability cached_ = NetworkReachability::NotReachable;
  mutable Uint64 cachedAt_ = 0;
  mutable bool haveCache_ = false;
};

}  // namespace kw::engine::sdl
