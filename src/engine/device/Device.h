#pragma once
// Device services: vibration, screen size, reachability, links, quitting. A backend
// does the work (SDL on the desktop); the headless one records what was asked.
#include <string>
#include <string_view>
#include <vector>

namespace kw::engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// How far in from each edge of the screen the display is not whole (a notch, a camera
// hole, rounded corners), in pixels. Zero where the platform reports nothing.
struct ScreenInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual void Vibrate() = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // The display's cut-outs. SDL2 has no such query on the desktop, where a window has
  // none; a phone's backend reads them from its display.
  virtual ScreenInsets Cutouts() const { return {}; }
  // Pixels per density-independent pixel (the unit of banner sizes): 1 on the desktop.
  virtual float PixelsPerDp() const { return 1.0f; }
  virtual NetworkReachability Reachability() const = 0;
  virtual void OpenURL(std::string_view url) = 0;
  virtual void CopyToClipboard(std::string_view text) = 0;
};

// Headless device: a 1920 x 1080 screen, reachability as set, and a record of requests.
class HeadlessDevice : public DeviceBackend {
 public:
  void Vibrate() override { ++vibrations; }
  int ScreenWidth() const override { return width; }
  int ScreenHeight() const override { return height; }
  ScreenInsets Cutouts() const override { return cutouts; }
  float PixelsPerDp() const override { return pixelsPerDp; }
  NetworkReachability Reachability() const override { return reachability; }
  void OpenURL(std::string_view url) override { openedUrls.emplace_back(url); }
  void CopyToClipboard(std::string_view text) override { clipboard = std::string(text); }

  int width = 1920, height = 1080;
  ScreenInsets cutouts;
  float pixelsPerDp = 1.0f;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int vibrations = 0;
  std::vector<std::string> openedUrls;
  std::string clipboard;
};

class Device {
 public:
  static void UseBackend(DeviceBackend* backend);  // not owned; null: the headless one
  static DeviceBackend& Backend();
  static HeadlessDevice& Headless();  // the built-in headless device
};

struct Handheld {
  static void Vibrate() { Device::Backend().Vibrate(); }
};

struct Screen {
  static int width() { return Device::Backend().ScreenWidth(); }
  static int height() { return Device::Backend().ScreenHeight(); }
  static ScreenInsets cutouts() { return Device::Backend().Cutouts(); }
  static float pixelsPerDp() { return Device::Backend().PixelsPerDp(); }
};

class Application {
 public:
  static NetworkReachability internetReachability() { return Device::Backend().Reachability(); }
  static void OpenURL(std::string_view url) { Device::Backend().OpenURL(url); }
  // Ends the main loop after this frame.
  static void Quit();
  static bool isQuitting();
  static std::string platform();  // "Linux", later "Android"
  // Whether the window has the input focus. The desktop runner reports focus changes
  // with SetFocused; headless runs stay focused unless a test or script says otherwise.
  static bool isFocused();
  static void SetFocused(bool focused);
};

}  // namespace kw::engine
