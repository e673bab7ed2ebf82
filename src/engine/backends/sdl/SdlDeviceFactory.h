#pragma once
// Builds the desktop device (SdlDevice) for a window, so the desktop runner needs no
// SDL header of its own.
#include <memory>

#include "engine/device/Device.h"

namespace kw::engine::sdl {

class SdlWindow;

// The SDL device for `window`: rumble, the drawable size as the screen, reachability.
std::unique_ptr<DeviceBackend> MakeDevice(SdlWindow& window, bool offline);

}  // namespace kw::engine::sdl
