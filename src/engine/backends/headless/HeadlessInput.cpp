/*
 * Begins an input frame, then runs the queued changes; ones they queue wait a poll.
 */
#include "engine/backends/headless/HeadlessInput.h"

namespace kw::engine::headless {

void HeadlessInput::PollInput() {
  Input::State().BeginFrame();
  applying_.swap(queued_);
  for (auto& change : applying_) change(Input::State());
  applying_.clear();
}

}  // namespace kw::engine::headless
