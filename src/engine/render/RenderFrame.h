#pragma once
// What one frame draws, as the scene walk (FrameCollector) found it: camera passes in
// depth order with their meshes and billboards, then the UI in draw order. Every
// backend draws exactly these items, one draw call each, so the headless renderer's
// count is the GL renderer's count.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace kw::engine {

class Camera;
class Text;

struct MeshDraw {
  const MeshPtr* mesh;  // points into a live renderer or batch, valid for this frame
  int subMesh;
  const Material* material;
  Matrix4 model;
  float distance;  // from the camera, for sorting transparent geometry
  bool receiveShadows = true;
  // Shadow casters: a run of sub-meshes from subMesh on, drawn at once, and whether the
  // model matrix mirrors (its faces then wind the other way).
  int subMeshes = 1;
  bool mirrored = false;
};

struct SpriteDraw {
  const Sprite* sprite;
  Color color;
  Vector3 position;  // centre, world space
  float width, height;
};

struct CameraPass {
  const Camera* camera;
  Matrix4 view, projection;
  Vector3 position;
  const TexturePtr* target;  // null: the screen
  int viewportX, viewportY, viewportW, viewportH;  // pixels of the target
  std::vector<MeshDraw> opaque, transparent;
  std::vector<SpriteDraw> sprites;
};

// A 2D affine map of window pixels, p' = (a p.x + c p.y + tx, b p.x + d p.y + ty):
// the turns and scales of a UI object and its UI ancestors.
struct UiTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This map after `inner`: (this * inner)(p) = this(inner(p)).
  UiTransform operator*(const UiTransform& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
            a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  // Turned `degrees` counter-clockwise and scaled by (sx, sy) about `pivot`.
  static UiTransform About(Vector2 pivot, float degrees, float sx, float sy);
};

inline UiTransform UiTransform::About(Vector2 pivot, float degrees, float sx, float sy) {
  float r = degrees * Mathf::Deg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  UiTransform m{cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0};
  m.tx = pivot.x - (m.a * pivot.x + m.c * pivot.y);
  m.ty = pivot.y - (m.b * pivot.x + m.d * pivot.y);
  return m;
}

// A UI item in window pixels (origin bottom left). The rectangle is the upright layout;
// the item is drawn through `transform` (corners and glyphs alike), which turns it by
// `rotation` in all.
struct UiDraw {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  float x = 0, y = 0, w = 0, h = 0;
  UiTransform transform;
  float rotation = 0;  // degrees counter-clockwise: the Z turns of it and its UI ancestors
  Color color;
  const TexturePtr* texture = nullptr;  // null: plain colour
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the top edge, as texture rows are stored
  const Text* text = nullptr;
  float pixelSize = 0;  // text: font size in window pixels
  float minPixelSize = 0;  // text: as small as it may be set to fit its rectangle

  // Where a point of the upright rectangle lands on the window.
  Vector2 ToScreen(Vector2 p) const { return transform.Apply(p); }
  Vector2 Center() const { return ToScreen({x + w * 0.5f, y + h * 0.5f}); }
};

struct LightInfo {
  bool present = false;
  Vector3 direction{0, -1, 0};  // the way the light travels
  Color color;
  float intensity = 1;
};

// The directional light's shadow map for this frame: one orthographic view along the
// light, fitted to what the main camera sees near the ground (ShadowFit), and the
// casters that fall inside it. Drawn before the camera passes; every pass's receivers
// read it. Casters of the same geometry are drawn together, up to kMaxInstances in one
// instanced draw call: a batch.
struct ShadowPass {
  static constexpr int kMaxInstances = 32;
  struct Batch {
    uint32_t first = 0, count = 0;  // casters[first, first + count), all of one geometry
  };
  bool active = false;
  Matrix4 viewProj;          // world to the map's clip space
  float texelWorld = 0;      // world size of one map texel
  int mapSize = 0;           // texels per side
  Vector3 viewPosition;      // the main camera, where the fade distance is measured from
  float fadeStart = 0, fadeEnd = 0;  // shadows fade out between these distances
  std::vector<MeshDraw> casters;  // sorted by geometry
  std::vector<Batch> batches;
  // False when the map and every caster are as they were at the last frame that drew
  // it: a backend that kept that map may use it again (a still scene draws no casters).
  bool redraw = true;
};

struct RenderFrame {
  std::vector<CameraPass> passes;
  size_t passCount = 0;  // passes beyond this are kept only for their capacity
  std::vector<UiDraw> ui;
  LightInfo light;
  RenderSettings environment;  // the scene's ambient light and fog
  ShadowPass shadow;
  int screenW = 0, screenH = 0;
  float uiScale = 1;  // window pixels per canvas unit

  int DrawCalls() const {
    size_t n = ui.size() + (shadow.active && shadow.redraw ? shadow.batches.size() : 0);
    for (size_t i = 0; i < passCount; ++i)
      n += passes[i].opaque.size() + passes[i].transparent.size() + passes[i].sprites.size();
    return static_cast<int>(n);
  }
};

}  // namespace kw::engine
