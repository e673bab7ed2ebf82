#pragma once
// Meshes made by code: primitives for levels and props, extruded vehicle bodies, tyres
// and rims, parking-line decals, and a merge for static batching.
//
// Every mesh is centred on its origin unless a function says otherwise, with outward
// normals and triangles wound so that Cross(b - a, c - a) points along the outward
// normal. The renderer derives its front-face rule from that one convention.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace kw::engine {

// Spoke layouts for Rim(); each reads differently at a glance.
enum class RimStyle {
  Classic,  // thin straight spokes
  Star,     // wide spokes tapering towards the barrel
  Twin,     // pairs of thin spokes
  Disc,     // a solid face with round windows, a domed centre and bolts
  Turbine,  // blades twisted about their own length
  Split,    // each spoke forks in two before the barrel
  Count
};

// One mesh placed for Merge(). slot -1 keeps the part's sub-meshes as they are
// (sub-mesh i goes to sub-mesh i); otherwise every triangle of the part goes to `slot`.
struct MeshInstance {
  MeshPtr mesh;
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{1, 1, 1};
  int slot = -1;
};

class MeshFactory {
 public:
  static MeshPtr Box(Vector3 size);
  // A flat rectangle facing +Y: width along X, depth along Z.
  static MeshPtr Plane(float width, float depth);
  // Capped cylinder along Y.
  static MeshPtr Cylinder(float radius, float height, int segments = 24);
  // Capped cone along Y: base at -height/2, apex at +height/2.
  static MeshPtr Cone(float radius, float height, int segments = 24);
  static MeshPtr Sphere(float radius, int segments = 24, int rings = 16);
  // Along Y; `height` is the full length including both hemispheres (at least 2 r).
  static MeshPtr Capsule(float radius, float height, int segments = 24);
  // A prism from a side profile: profile points are (z, y) in the Y-Z plane, either
  // winding, concave allowed; the body spans `width` along X, centred. Where adjacent
  // side walls turn by less than `smoothAngleDeg` degrees they share a smoothed normal
  // (a rounded roof); sharper corners stay crisp.
  static MeshPtr Extrude(const std::vector<Vector2>& profileZY, float width,
                         float smoothAngleDeg = 0.0f);
  // A tyre about the X axis (the axle): outer radius, tread width, and the radius of
  // the rim it sits on; the tread edges are rounded in `shoulderSteps` facets.
  static MeshPtr Tyre(float radius, float width, float rimRadius, int segments = 32, int shoulderSteps = 4);
  // A rim about the X axis: barrel of `radius`, `width` wide, with spokes of `style`.
  // The spoke face sits towards +X; mirror with a negative X scale in Merge() for the
  // wheels of the other side.
  static MeshPtr Rim(RimStyle style, int spokes, float radius, float width, int segments = 32);
  // Tyre (sub-mesh 0) with a rim (sub-mesh 1) of 0.65 of its radius.
  static MeshPtr Wheel(float radius, float width, RimStyle style, int spokes);
  // A painted line on the ground: a quad facing +Y, `length` along Z, `width` along X,
  // raised by `lift` so it does not fight with the ground.
  static MeshPtr ParkingLine(float length, float width, float lift = 0.005f);

  // Bakes the parts into one mesh (static batching). A part with a negative scale
  // determinant has its triangles flipped so they stay front-facing.
  static MeshPtr Merge(const std::vector<MeshInstance>& parts, std::string name = "Merged");

  // Triangulates a simple polygon (either winding, concave allowed) by ear clipping.
  // Returns index triples into `polygon`, wound counter-clockwise (x right, y up).
  static std::vector<uint32_t> Triangulate(const std::vector<Vector2>& polygon);
};

}  // namespace kw::engine
