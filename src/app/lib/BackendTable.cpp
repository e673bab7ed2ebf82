#include "app/lib/BackendTable.h"

#include "engine/backends/headless/HeadlessBackends.h"
#include "app/lib/GameSession.h"
#include "engine/backends/sdl/DesktopBackends.h"

namespace kw::app {

namespace {

std::unique_ptr<engine::Backends> OpenDesktop(const Options& options, std::string& error) {
  engine::sdl::DesktopBackends::Settings settings;
  settings.window.width = options.width;
  settings.window.height = options.height;
  settings.window.fullscreen = options.fullscreen;
  settings.window.openGlEs = options.gles;
  settings.shadows = options.shadows;
  settings.offline = options.offline;
  settings.programCache = (ResolveDataDirectory(options.dataDir) / "shaders.bin").string();
  if (options.frameTimeGiven) settings.fixedFrameTime = options.frameTime;
  return engine::sdl::DesktopBackends::Open(settings, error);
}

std::unique_ptr<engine::Backends> OpenHeadless(const Options& options, std::string& /*error*/) {
  return std::make_unique<engine::headless::HeadlessBackends>(options.frameTime);
}

constexpr BackendEntry kBackends[] = {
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
  return *FindBackend(options.headless ? "headless" : "desktop");
}

}  // namespace kw::app
