/*
 * Lets one Update pass, requests the clip through `make`, then polls the future each frame until
 * it can play.
 */
#include "content/scenes/ClipWhenReady.h"

#include <chrono>

namespace kw::content {

void ClipWhenReady::Update() {
  if (firstFrame_) {
    firstFrame_ = false;
    return;
  }
  if (!clip_.valid() && make) clip_ = make();
  // A zero wait only asks for the state, so the frame never blocks.
  if (!source || !clip_.valid() || clip_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  source->clip = clip_.get();
  source->Play();
  SetEnabled(false);
}

}  // namespace kw::content
