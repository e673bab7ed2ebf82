#pragma once
// Headless input: no devices. Each poll starts the input state's new frame and applies
// what a script or test queued for that frame (keys, pointer, touches).
#include <functional>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/input/Input.h"

namespace kw::engine::headless {

class HeadlessInput : public InputBackend {
 public:
  // Runs against the input state at the next poll, after the frame has begun.
  void Queue(std::function<void(InputState&)> change) { queued_.push_back(std::move(change)); }
  void Poll(InputState& state) override;
  WindowState window() const override { return windowState; }

  // What a test or script says the window is doing (focus, background, closed).
  WindowState windowState;

 private:
  std::vector<std::function<void(InputState&)>> queued_, applying_;
};

}  // namespace kw::engine::headless
