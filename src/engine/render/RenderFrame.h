#pragma once
// What one frame draws, as the scene walk (FrameCollector) found it: camera passes in
// depth order with their meshes and billboards, then the UI in draw order. Every
// backend draws exactly these items, one draw call each, so the headless renderer's
// count is the GL renderer's count.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"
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

// A UI item in window pixels (origin bottom left).
struct UiDraw {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  float x = 0, y = 0, w = 0, h = 0;
  Color color;
  const TexturePtr* texture = nullptr;  // null: plain colour
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // v0 is the top edge, as texture rows are stored
  const Text* text = nullptr;
  float pixelSize = 0;  // text: font size in window pixels
};

struct LightInfo {
  bool present = false;
  Vector3 direction{0, -1, 0};  // the way the light travels
  Color color;
  float intensity = 1;
};

struct RenderFrame {
  std::vector<CameraPass> passes;
  size_t passCount = 0;  // passes beyond this are kept only for their capacity
  std::vector<UiDraw> ui;
  LightInfo light;
  int screenW = 0, screenH = 0;
  float uiScale = 1;  // window pixels per canvas unit

  int DrawCalls() const {
    size_t n = ui.size();
    for (size_t i = 0; i < passCount; ++i)
      n += passes[i].opaque.size() + passes[i].transparent.size() + passes[i].sprites.size();
    return static_cast<int>(n);
  }
};

}  // namespace kw::engine
