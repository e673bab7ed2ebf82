#pragma once
// Builds the desktop device (SdlDevice) for a window, so the desktop runner needs no
// SDL header of its own.
#include <memory>

#include "engine/device/Device.h"

namespace kw::engine::sdl {

class SdlWindow;

// The SDL device for `window`; null when this build has none (the headless device then
// answers, with a 1920 x 1080 screen).
std::unique_ptr<DeviceBackend> MakeDevice(SdlWindow& window, bool offline);

}  // namespace kw::engine::sdl
