#pragma once
// The headless renderer: it walks the scene exactly as the GL renderer does (same
// cameras, batches, billboards and UI items) but draws nothing. It keeps the count of
// draw calls of the last frame, and the frame itself, so tests and benchmarks can look
// at what a window would have shown.
#include "engine/core/EngineService.h"
#include "engine/render/FrameCollector.h"
#include "engine/render/RenderFrame.h"

namespace kw::engine::headless {

class NullRenderer : public EngineService {
 public:
  // `width` x `height`: the pretend window, 1920 x 1080 like the headless device.
  explicit NullRenderer(int width = 1920, int height = 1080) : width_(width), height_(height) {}

  void Render() override;

  int drawCalls() const { return drawCalls_; }
  long framesRendered() const { return frames_; }
  const RenderFrame& lastFrame() const { return frame_; }
  const FrameCollector& collector() const { return collector_; }
  // As the GL renderer's setting: without shadows no caster is listed or counted.
  void SetShadows(bool on) { collector_.SetShadows(on); }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  FrameCollector collector_;
  RenderFrame frame_;
  int width_, height_;
  int drawCalls_ = 0;
  long frames_ = 0;
};

}  // namespace kw::engine::headless
