/*
 * Routes device calls and the focus flag through the current Services, where a missing backend
 * falls back to the headless device. Quit and isQuitting go to the current Runtime instead:
 * without one, a quit request is only logged and isQuitting stays false.
 */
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
HeadlessDevice& Device::Headless() { return Services::Current().headlessDevice; }

void Application::Quit() {
  Log::Info("Application quit requested.");
  if (auto* rt = Runtime::Current()) rt->RequestQuit();
}
bool Application::isFocused() { return Services::Current().focused; }
void Application::SetFocused(bool focused) { Services::Current().focused = focused; }

bool Application::isQuitting() {
  auto* rt = Runtime::Current();
  return rt && rt->quitRequested();
}
std::string Application::platform() { return "Linux"; }

}  // namespace kw::engine
