#pragma once
// A perspective camera. Cameras draw in ascending depth; one with a target texture
// draws into it (the rear mirror) instead of the screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Matrix4.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

namespace kw::engine {

class Camera : public Component {
 public:
  Camera() : Component(Kind::Camera) {}
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f, farClip = 1000.0f;
  float depth = 0.0f;
  Color backgroundColor{0.53f, 0.72f, 0.90f, 1.0f};
  bool clearColor = true;     // false: keep what earlier cameras drew, clear depth only
  TexturePtr targetTexture;   // null: the screen
  // Part of the screen this camera covers, 0..1 (x, y from bottom left, width, height).
  float viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;
  // How far from the camera the sun's shadows reach; 0: as far as its height calls for.
  // A close-up view (a vehicle on a stage) sets what it shows, so the shadow map's
  // texels are spent there.
  float shadowDistance = 0;
  // Where the view's centre lands, -1..1 across the picture (0: its middle). A view
  // composed for the part of the screen a HUD leaves free moves its centre there and
  // keeps its field of view.
  float lensShiftX = 0, lensShiftY = 0;

  Matrix4 Projection(float aspect) const;
  // A world point in the picture: x, y -1..1 across it (beyond: outside), z the
  // distance in front of the camera (not positive: behind it).
  Vector3 WorldToViewport(Vector3 world, float aspect) const;
  // The same for `n` points into `out`, the camera's pose read once: the same values.
  void WorldToViewport(const Vector3* world, int n, float aspect, Vector3* out) const;
};

// The one directional light of a scene (ambient light and fog: RenderSettings).
class Light : public Component {
 public:
  Light() : Component(Kind::Light) {}
  Color color{1.0f, 0.97f, 0.9f, 1.0f};
  float intensity = 1.0f;  // direction: the object's forward
};

}  // namespace kw::engine
