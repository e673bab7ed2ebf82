/*
 * Builds an SdlDevice on the window's own handle and returns it as a plain DeviceBackend.
 */
#include "engine/backends/sdl/SdlDeviceFactory.h"

#include "engine/backends/sdl/SdlDevice.h"
#include "engine/backends/sdl/SdlWindow.h"

namespace kw::engine::sdl {

std::unique_ptr<DeviceBackend> MakeDevice(SdlWindow& window, bool offline) {
  return std::make_unique<SdlDevice>(window.handle(), offline);
}

}  // namespace kw::engine::sdl
