#pragma once
// The browser platform: the desktop set (SDL2 on the page's canvas, WebGL2 through the
// OpenGL ES renderer, SDL_ttf text, Web Audio through SDL audio, touch, keys and
// gamepads through SDL input) with what a page needs instead: reachability from
// navigator.onLine, vibration from navigator.vibrate, shipped files fetched from the
// page's server when first opened, written files copied to IndexedDB, and a main thread
// that never sleeps.
#include <memory>
#include <string>

#include "platforms/sdl/DesktopBackends.h"

namespace kw::engine::web {

class WebBackends : public sdl::DesktopBackends {
 public:
  static std::unique_ptr<WebBackends> Open(Settings settings, std::string& error);
  ~WebBackends() override;
  const char* name() const override { return "web"; }

 protected:
  std::unique_ptr<DeviceBackend> MakeDevice(const Settings& settings) override;

 private:
  WebBackends() = default;
};

}  // namespace kw::engine::web
