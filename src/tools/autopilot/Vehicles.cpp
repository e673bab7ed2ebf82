/*
 * Derives steering geometry and body extents from the catalogue designs, measured from the rear
 * axle because that is the point a path describes. The other functions scan the catalogue through
 * FactsOf.
 */
#include "tools/autopilot/Vehicles.h"

#include <algorithm>
#include <cmath>

#include "content/vehicles/VehicleCatalogue.h"

namespace kw::tools {

VehicleFacts FactsOf(int vehicle) {
  const content::VehicleDesign& d = content::GetVehicleDesign(vehicle);
  VehicleFacts s;
  s.rearAxleZ = d.body.rearAxleZ;
  s.drive.wheelbase = d.body.frontAxleZ - d.body.rearAxleZ;
  s.drive.maxSteerDegrees = d.tuning.maxSteerAngle;
  s.drive.steerSpeed = d.tuning.steerSpeed;
  // A 4 m body with its rear axle at -1.25 reaches 3.25 m ahead of the axle and 0.75 m behind it.
  s.drive.frontExtent = d.body.length * 0.5f - d.body.rearAxleZ;
  s.drive.rearExtent = d.body.length * 0.5f + d.body.rearAxleZ;
  s.halfWidth = d.body.width * 0.5f;
  s.height = d.body.roofHeight;
  s.turnRadius = s.drive.wheelbase / std::tan(s.drive.maxSteerDegrees * 3.14159265f / 180.0f);
  return s;
}

int VehicleCountForLevels() { return content::VehicleCount(); }

int LargestVehicle() {
  int best = 0;
  float widest = 0;
  for (int i = 0; i < VehicleCountForLevels(); ++i) {
    VehicleFacts s = FactsOf(i);
    // Distance from the turning centre to the outer front corner, by Pythagoras.
    float outer = std::hypot(s.turnRadius + s.halfWidth, s.drive.frontExtent);
    // Among equals the lowest index stays.
    if (outer > widest) {
      widest = outer;
      best = i;
    }
  }
  return best;
}

VehicleFacts AllVehicles() {
  // Only the fields raised below are a union; wheelbase, steering limits and rearAxleZ stay those
  // of vehicle 0.
  VehicleFacts e = FactsOf(0);
  for (int i = 1; i < VehicleCountForLevels(); ++i) {
    VehicleFacts s = FactsOf(i);
    e.drive.frontExtent = std::max(e.drive.frontExtent, s.drive.frontExtent);
    e.drive.rearExtent = std::max(e.drive.rearExtent, s.drive.rearExtent);
    e.halfWidth = std::max(e.halfWidth, s.halfWidth);
    e.height = std::max(e.height, s.height);
    e.turnRadius = std::max(e.turnRadius, s.turnRadius);
  }
  return e;
}

}  // namespace kw::tools
