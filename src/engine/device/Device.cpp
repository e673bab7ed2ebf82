#include "engine/device/Device.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Services.h"

namespace kw::engine {

void Device::UseBackend(DeviceBackend* backend) { Services::Current().device = backend; }
DeviceBackend& Device::Backend() {
  DeviceBackend* current = Services::Current().device;
  return current ? *current : Headless();
}
HeadlessDevice& Device::Headless() {
  static HeadlessDevice device;
  return device;
}

void Application::Quit() {
  Log::Info("Application quit requested.");
  if (auto* rt = Runtime::Current()) rt->RequestQuit();
}
namespace {
bool gFocused = true;
}  // namespace

bool Application::isFocused() { return gFocused; }
void Application::SetFocused(bool focused) { gFocused = focused; }

bool Application::isQuitting() {
  auto* rt = Runtime::Current();
  return rt && rt->quitRequested();
}
std::string Application::platform() { return "Linux"; }

}  // namespace kw::engine
