#pragma once
// Builds a catalogue vehicle as engine objects:
//   root "<name>"      Rigidbody and two BoxColliders (chassis), CarController (handling
//                      from the catalogue), VehiclesSpecification
//     0 "Body"          MeshRenderer: every fixed part (body, mirrors and roof fittings,
//                       lamps) in one mesh, one sub-mesh per material (BodySlot)
//     1 "Accessories"   empty: its parts are drawn with the body
//     2 "Lamps"         empty: likewise
//     3 "RearView"      reversing lamps and parking guide; hidden until reversing
//     4..7 "WheelFL", "WheelFR", "WheelRL", "WheelRR"
//          WheelCollider; child "Visual" (the kit's visual wheel) holding "Tyre" and
//          one "Rim<i>" per rim option
// The root's origin is on the ground under the middle of the body, facing +Z.
#include "content/vehicles/VehicleCatalogue.h"
#include "game/garage/VehiclesSpecification.h"
#include "api/engine.h"

namespace kw::content {

inline constexpr int kRearViewChild = 3;

struct VehicleBuildOptions {
  bool menuStanding = false;      // a display vehicle: its enable leaves camber and suspension alone
  bool instancedPaint = false;    // useInstantiatedMaterials
  MaterialPtr bodyMaterial;       // carMat shared with other vehicles; null: one of its own
  bool kinematic = false;         // a chassis that stays where it is put (display stands)
  // A parked car of a layout (an obstacle): a kinematic chassis, and every part drawn as
  // static batched geometry with fixed finishes shared by all parked vehicles, so a
  // layout's vehicles cost a draw per paint and one per shared finish. Paint and rim
  // changes still show (a rim change rebuilds the batches once).
  bool parked = false;
};

// Fills `root` (a fresh, empty object) with vehicle `index`. For prefabs and builders.
void BuildVehicleInto(Object& root, int index, const VehicleBuildOptions& options = {});
// Creates vehicle `index` under `parent`; its components wake once it is complete.
Object* BuildVehicle(int index, const VehicleBuildOptions& options = {}, Object* parent = nullptr);
// Makes the meshes of every vehicle now (about 10 ms), so the first scene that builds
// vehicles does not pay for them; safe on any thread (WarmSharedAssets calls it).
void PrepareVehicleMeshes();
// A template of vehicle `index`, for Instantiate (the showroom, the level scenes).
Prefab VehiclePrefab(int index, const VehicleBuildOptions& options = {});

}  // namespace kw::content
