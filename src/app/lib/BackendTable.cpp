/*
 * Turns the parsed options into the platform the game runs on. BackendFor picks a table entry, and
 * GameSession::Start calls that entry's open function, which builds the backends or returns null
 * with the error text. The window openers share DesktopSettings, which merges the command line
 * with the remembered UserSettings, so those must be opened first; the GameSession constructor
 * does that before Start runs.
 */
#include "app/lib/BackendTable.h"

#include "platforms/headless/HeadlessBackends.h"
#include "app/lib/GameSession.h"
#include "platforms/sdl/DesktopBackends.h"
#include "engine/prefs/UserSettings.h"
#ifdef __EMSCRIPTEN__
#include "platforms/web/WebBackends.h"
#endif

namespace kw::app {

namespace {

engine::sdl::DesktopBackends::Settings DesktopSettings(const Options& options) {
  engine::sdl::DesktopBackends::Settings settings;
  // The command line first, then what the player left the window as.
  using engine::UserSettings;
  settings.window.width = options.sizeGiven ? options.width : UserSettings::GetInt("window.width", options.width, 320, 16384);
  settings.window.height =
      options.sizeGiven ? options.height : UserSettings::GetInt("window.height", options.height, 240, 16384);
  // A --size run ignores the remembered position as well as the remembered size. With no stored
  // window.x, placed keeps its default and window.y is not read.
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
  // frameTime holds 1/60 even when nobody asked for it, so the flag decides; passing it regardless
  // would give every window run fixed frames.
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

// Has no failure path, so error stays untouched. The frame time is passed whether given or not,
// 1/60 by default.
std::unique_ptr<engine::Backends> OpenHeadless(const Options& options, std::string& /*error*/) {
  return std::make_unique<engine::headless::HeadlessBackends>(options.frameTime);
}

constexpr BackendEntry kBackends[] = {
#ifdef __EMSCRIPTEN__
    {"web", "a browser page: the canvas on WebGL2, Web Audio, touch, keys and gamepads", OpenWeb},
#endif
    {"desktop", "an SDL2 window with OpenGL, SDL sound and SDL input", OpenDesktop},
    {"headless", "no window or sound; fixed frames, queued input (tests, tools, scripts)", OpenHeadless},
};

}  // namespace

std::span<const BackendEntry> Backends() { return kBackends; }

const BackendEntry* FindBackend(std::string_view name) {
  for (auto& e : kBackends)
    if (name == e.name) return &e;
  return nullptr;
}

// The lookup is dereferenced unchecked, so an entry named "headless" must stay in the table in
// both builds.
const BackendEntry& BackendFor(const Options& options) {
  // A player's run gets the first entry: the browser's in the browser build.
  return options.headless ? *FindBackend("headless") : kBackends[0];
}

}  // namespace kw::app
