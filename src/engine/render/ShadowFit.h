#pragma once
// Fits the one shadow map of the directional light to what matters in a parking game:
// the ground the main camera sees round the player's vehicle. The map covers the part
// of the camera's view that lies in a slab just above the ground, out to a shadow
// distance that grows with the camera's height (a chase camera gets crisp shadows
// close by, an overview camera a coarser map over everything it shows), plus the
// moving casters the camera sees, which also tell where the ground is. The map's
// size steps in fixed ratios and its centre moves in whole texels, so shadow edges
// stay still while the camera glides.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace kw::engine {

class ShadowFit {
 public:
  static constexpr int kMapSize = 1536;
  static constexpr float kBaseDistance = 25.0f;  // shadow distance of a camera near the ground
  static constexpr float kHeightFactor = 3.0f;   // higher cameras: this many times their height
  static constexpr float kMinSlab = 2.5f;        // the ground slab's height over the lowest caster
  static constexpr float kMaxSlab = 15.0f;
  static constexpr float kCasterReach = 60.0f;   // casters this far towards the light still cast in
  static constexpr float kMinSide = 8.0f, kMaxSide = 320.0f;  // map side in metres

  // The camera the map is fitted for.
  struct View {
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;  // vertical, degrees
    float aspect = 16.0f / 9.0f;
    float nearClip = 0.1f, farClip = 1000.0f;
    float shadowDistance = 0;  // the camera's own reach for shadows; 0: automatic
    float lensShiftX = 0, lensShiftY = 0;  // the view's centre in the picture (Camera)
  };

  // Fills `out`'s matrix, texel size and fade distances (not its casters). `focus` holds
  // the world bounds of the moving casters the camera sees; `lightDirection` is the way
  // the light travels. False, and `out` inactive, when nothing near the ground is in view.
  // `mapSize`: the map's texels per side.
  static bool Fit(const View& view, Vector3 lightDirection, const std::vector<Bounds>& focus, ShadowPass& out,
                  int mapSize = kMapSize);

  // The light's axes: right, up and the direction it travels (the map's depth).
  static void LightAxes(Vector3 lightDirection, Vector3& right, Vector3& up, Vector3& forward);
};

}  // namespace kw::engine
