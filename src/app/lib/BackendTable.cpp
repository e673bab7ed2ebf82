#include "app/lib/BackendTable.h"

#include "engine/backends/headless/HeadlessBackends.h"
#include "engine/backends/sdl/DesktopBackends.h"
#ifdef __EMSCRIPTEN__
#include "engine/backends/web/WebBackends.h"
#endif

namespace kw::app {

namespace {

engine::sdl::DesktopBackends::Settings DesktopSettings(const Options& options) {
  engine::sdl::DesktopBackends::Settings settings;
  settings.window.width = options.width;
  settings.window.height = options.height;
  settings.window.fullscreen = options.fullscreen;
  settings.window.openGlEs = options.gles;
  settings.shadows = options.shadows;
  settings.offline = options.offline;
  if (options.frameTimeGiven) settings.fixedFrameTime = options.frameTime;
  return settings;
}

std::unique_ptr<engine::Backends> OpenDesktop(const Options& options, std::string& error) {
  return engine::sdl::DesktopBackends::Open(DesktopSettings(options), error);
}

#ifdef __EMSCRIPTEN__
std::unique_ptr<engine::Backends> OpenWeb(const Options& options, std::string& error) {
  return engine::web::WebBackends::Open(DesktopSettings(options), error);
}
#endif

std::unique_ptr<engine::Backends> OpenHeadless(const Options& options, std::string& /*error*/) {
  return std::make_unique<engine::headless::HeadlessBackends>(options.frameTime);
}

constexpr BackendEntry kBackends[] = {
#ifdef __EMSCRIPTEN__
    {"web", "a browser page: the canvas on WebGL2, Web Audio, touch, keys and gamepads", OpenWeb},
#endif
    {"desktop", "an SDL2 window with OpenGL, SDL_mixer sound and SDL input", OpenDesktop},
    {"headless", "no window or sound; fixed frames, queued input (tests, tools, scripts)", OpenHeadless},
};

}  // namespace

std::span<const BackendEntry> Backends() { return kBackends; }

const BackendEntry* FindBackend(std::string_view name) {
  for (auto& e : kBackends)
    if (name == e.name) return &e;
  return nullptr;
}

const BackendEntry& BackendFor(const Options& options) {
  // A player's run gets the first entry: the browser's in the browser build.
  return options.headless ? *FindBackend("headless") : kBackends[0];
}

}  // namespace kw::app
