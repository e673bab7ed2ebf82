#include "platforms/web/WebBackends.h"

#include <emscripten.h>

#include <filesystem>
#include <system_error>

#include "platforms/sdl/SdlDevice.h"
#include "engine/core/Log.h"
#include "engine/core/PlatformFiles.h"

namespace kw::engine::web {

namespace {

// The page's navigator: online state and vibration.
EM_JS(int, NavigatorOnline, (), { return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; });
EM_JS(void, NavigatorVibrate, (int ms), {
  if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});

// A shipped file the page has not fetched yet, read from the server beside the page
// (the file's path is its address there). A synchronous request: the game asks in the
// middle of building a scene; the page keeps the answer in the browser's HTTP cache.
// Returns the file's length, or -1 when the server has no such file.
EM_JS(int, FetchIntoFs, (const char* path), {
  var p = UTF8ToString(path);
  var x = new XMLHttpRequest();
  x.open('GET', (Module.kwAssetBase || '') + (p.charAt(0) === '/' ? p.substring(1) : p), false);
  x.overrideMimeType('text/plain; charset=x-user-defined');
  try { x.send(null); } catch (e) { return -1; }
  if (x.status !== 200 && x.status !== 0) return -1;
  var t = x.responseText, bytes = new Uint8Array(t.length);
  for (var i = 0; i < t.length; ++i) bytes[i] = t.charCodeAt(i) & 0xff;
  FS.mkdirTree(p.substring(0, p.lastIndexOf('/')) || '/');
  FS.writeFile(p, bytes);
  if (Module.kwFetched) Module.kwFetched(p, bytes.length);
  return bytes.length;
});

bool Fetch(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  int n = FetchIntoFs(path.c_str());
  if (n < 0) {
    Log::Error("Could not fetch {0} from the page's server.", path);
    return false;
  }
  Log::Info("Fetched {0} ({1} bytes).", path, n);
  return true;
}

// The page copies the data folder to IndexedDB soon after (one copy for a burst); a
// write may come from any thread, the file system lives on the main one.
void Written() { MAIN_THREAD_ASYNC_EM_ASM({ if (Module.kwPersist) Module.kwPersist(); }); }

class WebDevice : public sdl::SdlDevice {
 public:
  WebDevice(SDL_Window* window, bool offline) : SdlDevice(window, offline), offline_(offline) {}
  void Vibrate() override {
    SdlDevice::Vibrate();  // a gamepad's rumble
    NavigatorVibrate(60);  // a phone's motor
  }
  NetworkReachability Reachability() const override {
    if (offline_ || !NavigatorOnline()) return NetworkReachability::NotReachable;
    return NetworkReachability::ReachableViaLocalAreaNetwork;
  }

 private:
  bool offline_;
};

}  // namespace

std::unique_ptr<WebBackends> WebBackends::Open(Settings settings, std::string& error) {
  settings.window.openGlEs = true;  // WebGL2
  settings.mayBlock = false;
  std::unique_ptr<WebBackends> b(new WebBackends());
  if (!b->Init(settings, error)) return nullptr;
  SetPlatformFiles({Fetch, Written});
  return b;
}

WebBackends::~WebBackends() {
  SetPlatformFiles({});
  Written();
}

std::unique_ptr<DeviceBackend> WebBackends::MakeDevice(const Settings& settings) {
  return std::make_unique<WebDevice>(window().handle(), settings.offline);
}

}  // namespace kw::engine::web
