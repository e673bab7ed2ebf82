#pragma once
// The body of a vehicle made from its side profile: the lower body extruded from its
// outline (wheel arches cut into it), the greenhouse in glass with roof and pillars on
// it, and the fixed parts of each model (bumpers, lamps, bed, wing, light bar...).
#include <vector>

#include "content/vehicles/VehicleCatalogue.h"
#include "api/engine.h"

namespace kw::content {

// Material slots of the body mesh, which holds every fixed part of the vehicle (the
// body, mirrors and roof fittings, lamps), one sub-mesh per material; and of the
// rear-view element, which is switched on and off by itself.
enum BodySlot : int {
  kBodyPaint = 0,
  kBodyTrim = 1,
  kBodyGlass = 2,
  kBodyPlate = 3,
  kBodyLivery = 4,
  kBodyLampA = 5,  // roof sign, or the red half of a light bar
  kBodyLampB = 6,  // the blue half of a light bar
  kBodyHeadlamp = 7,
  kBodyTailLamp = 8,
  kBodyIndicator = 9,
  kBodySlotCount
};
enum RearViewSlot : int { kRearLamp = 0, kGuideNear = 1, kGuideMid = 2, kGuideFar = 3 };

struct BodyMeshes {
  MeshPtr body;      // slots BodySlot
  MeshPtr rearView;  // reversing lamps and the parking guide behind, slots RearViewSlot
};

// Outline of the lower body, (z, y) points going round once.
std::vector<Vector2> LowerBodyProfile(const BodyShape& shape);
// Outline of the greenhouse.
std::vector<Vector2> CabinProfile(const BodyShape& shape);
// Height of the lower body's top line at `z` (the bonnet, the belt line, the deck).
float BodyTopAt(const BodyShape& shape, float z);
// Radius of the wheel arch over an axle: a hand's width round the tyre, kept below
// the top line.
float ArchRadius(const BodyShape& shape, float axleZ);

BodyMeshes MakeBodyMeshes(const VehicleDesign& design);

}  // namespace kw::content
