#include "app/lib/BackendTable.h"

#include "engine/backends/headless/HeadlessBackends.h"
#include "app/lib/GameSession.h"
#include "engine/backends/sdl/DesktopBackends.h"
#include "engine/prefs/UserSettings.h"

namespace kw::app {

namespace {

std::unique_ptr<engine::Backends> OpenDesktop(const Options& options, std::string& error) {
  engine::sdl::DesktopBackends::Settings settings;
  // The command line first, then what the player left the window as.
  using engine::UserSettings;
  settings.window.width = options.sizeGiven ? options.width : UserSettings::GetInt("window.width", options.width, 320, 16384);
  settings.window.height =
      options.sizeGiven ? options.height : UserSettings::GetInt("window.height", options.height, 240, 16384);
  if (!options.sizeGiven && !UserSettings::Get("window.x").empty()) {
    settings.window.placed = true;
    settings.window.x = UserSettings::GetInt("window.x", 0, -100000, 100000);
    settings.window.y = UserSettings::GetInt("window.y", 0, -100000, 100000);
  }
  settings.window.fullscreen = options.fullscreen || UserSettings::GetBool("display.fullscreen", false);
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
