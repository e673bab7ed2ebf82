/*
 * Holds queued input changes until the next poll, then applies them in order.
 */
#include "platforms/headless/HeadlessInput.h"

namespace kw::engine::headless {

void HeadlessInput::Poll(InputState& state) {
  state.BeginFrame();
  // Swapping first lets a change queue another without disturbing this loop; that one runs at the
  // next poll.
  applying_.swap(queued_);
  for (auto& change : applying_) change(state);
  applying_.clear();
}

}  // namespace kw::engine::headless
