#pragma once
// The scene walk shared by every renderer: finds the active cameras (by depth), the
// light, the visible mesh renderers and billboards, the static batches and the UI of
// every canvas in draw order, and fills a RenderFrame. Inactive objects and disabled
// components are left out. The frame's vectors keep their capacity between frames, so
// a steady frame allocates nothing.
#include "engine/render/RenderFrame.h"
#include "engine/render/StaticBatcher.h"

namespace kw::engine {

class Runtime;
class Object;
class Canvas;

class FrameCollector {
 public:
  // Walks `runtime`'s objects for a window of `screenW` x `screenH` pixels.
  void Collect(const Runtime& runtime, int screenW, int screenH, RenderFrame& frame);

  // Window pixels of a point in canvas units: the 1920 x 1080 reference rectangle is
  // scaled by Canvas::ScaleFactor and centred in the window.
  static Vector2 CanvasToScreen(Vector2 canvasPoint, float screenW, float screenH);

  const StaticBatcher& batcher() const { return batcher_; }

 private:
  void CollectUi(const Runtime& runtime, RenderFrame& frame);
  void WalkUi(Object& o, RenderFrame& frame, float scale, Vector2 offset);

  StaticBatcher batcher_;
  std::vector<const class MeshRenderer*> dynamic_;
  std::vector<class MeshRenderer*> static_;
  std::vector<const class SpriteRenderer*> sprites_;
  std::vector<const Camera*> cameras_;
  std::vector<Canvas*> canvases_;
};

}  // namespace kw::engine
