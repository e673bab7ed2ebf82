#pragma once
// The headless platform: no window, no sound, no devices. It exists so that tests, tools
// and automation scripts run the whole game exactly as a player's machine would, only
// repeatably: frames of a fixed length, input from a queue, a renderer that walks the
// scene and counts what it would draw, sound requests recorded instead of heard, and a
// 1920 x 1080 device whose reachability a test can set. Chosen only by name.
#include "platforms/headless/HeadlessInput.h"
#include "platforms/headless/NullRenderer.h"
#include "engine/core/Backends.h"
#include "engine/device/Device.h"

namespace kw::engine::headless {

class FixedClock : public FrameClock {
 public:
  explicit FixedClock(float frameTime) : frameTime_(frameTime) {}
  float NextFrame() override { return frameTime_; }
  bool fixed() const override { return true; }
  float frameTime() const { return frameTime_; }

 private:
  float frameTime_;
};

class HeadlessBackends : public Backends {
 public:
  explicit HeadlessBackends(float frameTime = 1.0f / 60.0f) : clock_(frameTime) {}
  const char* name() const override { return "headless"; }
  HeadlessInput& input() override { return input_; }
  NullRenderer& renderer() override { return renderer_; }
  AudioBackend* audio() override { return nullptr; }
  // The process's headless device, so tests set its reachability where the game reads it.
  DeviceBackend& device() override { return Device::Headless(); }
  FixedClock& clock() override { return clock_; }

 private:
  HeadlessInput input_;
  NullRenderer renderer_;
  FixedClock clock_;
};

}  // namespace kw::engine::headless
