#pragma once
// The autopilot's view of the catalogue vehicles: steering geometry and body extents
// about the rear axle, and the union of all of them that level layouts are planned for.
#include "tools/autopilot/Autopilot.h"

namespace kw::tools {

struct VehicleFacts {
  DriveGeometry drive;
  float rearAxleZ = -1.25f;  // rear axle from the body centre (the vehicle's origin)
  float halfWidth = 0.86f;
  float height = 1.5f;
  float turnRadius = 4.0f;   // of the rear axle at full lock
};

VehicleFacts FactsOf(int vehicle);
int VehicleCountForLevels();
// The largest vehicle: the one with the widest turning circle of its outer front corner.
int LargestVehicle();
// Every vehicle at once: the furthest front, rear and side extents, the widest turn.
VehicleFacts AllVehicles();

}  // namespace kw::tools
