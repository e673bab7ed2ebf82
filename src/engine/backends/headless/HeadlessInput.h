#pragma once
// Headless input: no devices. Each frame it starts the input state's new frame and
// applies what a script or test queued for that frame (keys, pointer, touches).
#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace kw::engine::headless {

class HeadlessInput : public EngineService {
 public:
  // Runs against Input::State() at the next input poll, after the frame has begun.
  void Queue(std::function<void(InputState&)> change) { queued_.push_back(std::move(change)); }
  void PollInput() override;

 private:
  std::vector<std::function<void(InputState&)>> queued_, applying_;
};

}  // namespace kw::engine::headless
