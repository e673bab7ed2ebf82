/*
 * Collects the running scene into a kept frame and counts its draw calls.
 */
#include "platforms/headless/NullRenderer.h"

#include "engine/core/Runtime.h"
namespace kw::engine::headless {

void NullRenderer::Render() {
  collector_.Collect(Runtime::Get(), width_, height_, frame_);
  // Must follow Collect, or the count would describe the previous frame.
  drawCalls_ = frame_.DrawCalls();
  ++frames_;
}

}  // namespace kw::engine::headless
