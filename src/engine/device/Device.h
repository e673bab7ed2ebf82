#pragma once
// Device services: vibration, screen size, reachability, links, quitting. A backend
// does the work (SDL on the desktop); the headless one records what was asked.
#include <string>
#include <string_view>
#include <vector>

namespace kw::engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual void Vibrate() = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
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
  NetworkReachability Reachability() const override { return reachability; }
  void OpenURL(std::string_view url) override { openedUrls.emplace_back(url); }
  void CopyToClipboard(std::string_view text) override { clipboard = std::string(text); }

  int width = 1920, height = 1080;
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
