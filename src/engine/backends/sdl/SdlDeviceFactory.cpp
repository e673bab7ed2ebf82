#include "engine/backends/sdl/SdlDeviceFactory.h"

#include "engine/backends/sdl/SdlWindow.h"
#if __has_include("engine/backends/sdl/SdlDevice.h")
#include "engine/backends/sdl/SdlDevice.h"
#define KW_HAVE_SDL_DEVICE 1
#endif

namespace kw::engine::sdl {

std::unique_ptr<DeviceBackend> MakeDevice([[maybe_unused]] SdlWindow& window, [[maybe_unused]] bool offline) {
#ifdef KW_HAVE_SDL_DEVICE
  return std::make_unique<SdlDevice>(window.handle(), offline);
#else
  return nullptr;
#endif
}

}  // namespace kw::engine::sdl
