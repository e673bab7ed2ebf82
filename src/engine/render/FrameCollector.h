#pragma once
// The scene walk shared by every renderer: finds the active cameras (by depth), the
// light, the visible mesh renderers and billboards, the static batches and the UI of
// every canvas in draw order, and fills a RenderFrame. Inactive objects and disabled
// components are left out. The frame's vectors keep their capacity between frames, so
// a steady frame allocates nothing. With a light in the scene it also fits the light's
// shadow map to the main camera (ShadowFit) and lists the casters inside it.
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/StaticBatcher.h"
#include "engine/ui/RectTransform.h"

namespace kw::engine {

class Runtime;
class Object;
class Canvas;

class FrameCollector {
 public:
  // Walks `runtime`'s objects for a window of `screenW` x `screenH` pixels.
  void Collect(const Runtime& runtime, int screenW, int screenH, RenderFrame& frame);

  // Window pixels of a point in canvas units: Canvas::ScaleFactor pixels per unit from
  // the bottom left, as the UI system maps the pointer the other way. Rectangles are
  // laid out on the canvas of the device's screen size (RectTransform::RootRect), which
  // the desktop device reports as the drawable size.
  static Vector2 CanvasToScreen(Vector2 canvasPoint, float screenW, float screenH);

  // Static geometry is batched per shadow role, so a ground plane that only receives
  // never joins a batch that casts. The default role casts and receives.
  const StaticBatcher& batcher(bool castShadows = true, bool receiveShadows = true) const {
    return batchers_[Role(castShadows, receiveShadows)];
  }

  // True when box `b` lies wholly outside one side of `viewProj`'s clip volume, as
  // testing its eight corners finds (OutsideClipByCorners), only faster.
  static bool OutsideClip(const Matrix4& viewProj, const Bounds& b);
  static bool OutsideClipByCorners(const Matrix4& viewProj, const Bounds& b);

  // Off: no shadow pass (the renderer's setting, --no-shadows).
  void SetShadows(bool on) { shadows_ = on; }
  bool shadows() const { return shadows_; }
  // Texels per side of the shadow map; 0 draws no shadows either.
  void SetShadowMapSize(int texels) { shadowMapSize_ = texels; }
  int shadowMapSize() const { return shadowMapSize_; }

  // The keyboard focus outline: amber.
  static constexpr Color kFocusColor{0.96f, 0.68f, 0.13f, 1.0f};
  static constexpr Color kFocusEdge{0.1f, 0.1f, 0.12f, 0.85f};

 private:
  static size_t Role(bool cast, bool receive) { return (cast ? 2u : 0u) + (receive ? 1u : 0u); }
  // The pass the shadow map is fitted to: the largest one drawn to the screen.
  static const CameraPass* MainPass(const RenderFrame& frame);
  void CollectShadows(RenderFrame& frame);
  // World bounds of a mesh under `model`.
  static Bounds WorldBounds(const MeshPtr& mesh, const Matrix4& model);
  // A dynamic renderer's model matrix, world box and sphere, recomputed only when its
  // transform or mesh changed since the last frame.
  static const MeshRenderer::Placement& Place(const MeshRenderer& mr);
  void CollectUi(const Runtime& runtime, RenderFrame& frame);
  void CollectFocus(RenderFrame& frame, float scale);
  // `parentXf` and `parentRotation`: the accumulated turns and scales of the UI ancestors.
  void WalkUi(Object& o, const Rect& parentRect, RenderFrame& frame, float scale, const UiTransform& parentXf,
              float parentRotation);

  StaticBatcher batchers_[4];
  std::vector<class MeshRenderer*> static_[4];
  std::vector<const class MeshRenderer*> dynamic_;
  std::vector<const MeshRenderer::Placement*> placed_;  // per dynamic renderer, shared by every pass
  std::vector<Bounds> focus_;           // moving casters the main camera sees
  bool shadows_ = true;
  int shadowMapSize_ = ShadowFit::kMapSize;
  uint64_t shadowSignature_ = 0;  // of the map last collected with redraw set
  std::vector<const class SpriteRenderer*> sprites_;
  std::vector<const Camera*> cameras_;
  std::vector<Canvas*> canvases_;
};

}  // namespace kw::engine
