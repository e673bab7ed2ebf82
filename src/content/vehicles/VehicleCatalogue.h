#pragma once
// The game's 13 vehicles, indices 0 to 12, in showroom order: body shape, handling,
// price (vehicle 0 is free), paint colours and rim models. Everything a vehicle looks
// like is made by code from these numbers (VehicleBuilder).
#include <string>
#include <vector>

#include "api/carkit.h"
#include "api/engine.h"

namespace kw::content {

// Side profile and size of a body, in metres. z runs forward from the body centre,
// y up from the ground. The lower body runs bumper to bumper up to the belt line; the
// greenhouse (glass, roof and pillars) sits on it between the windscreen foot and the
// rear window foot.
struct BodyShape {
  float length = 4.0f, width = 1.75f;
  float clearance = 0.15f;     // underside above the ground
  float noseHeight = 0.68f;    // top of the front face
  float bonnetHeight = 0.9f;   // belt line at the windscreen foot
  float beltRear = 0.96f;      // belt line at the rear window foot
  float tailHeight = 0.96f;    // top of the rear face
  float windscreenZ = 0.9f;    // windscreen foot
  float roofFrontZ = 0.1f, roofRearZ = -1.0f;
  float rearWindowZ = -1.5f;   // rear window foot
  float roofHeight = 1.45f;
  float cabinInset = 0.1f;     // greenhouse narrower than the body on each side
  float noseRound = 0.15f, tailRound = 0.1f;
  float frontAxleZ = 1.3f, rearAxleZ = -1.3f;
  float wheelRadius = 0.32f, wheelWidth = 0.21f;
  float track = 0.0f;          // wheel centres apart; 0: the body width less one tyre
  float bedFloor = 0.0f;       // > 0: an open load bed behind the cab at this height
  int sideWindows = 2;         // panes per side, with a pillar between each two

  float Track() const { return track > 0.0f ? track : width - wheelWidth; }
};

// Fixed parts some bodies carry.
enum VehicleExtra : unsigned {
  kNoExtras = 0,
  kTaxiSign = 1u << 0,
  kLightBar = 1u << 1,
  kRoofRails = 1u << 2,
  kBullBar = 1u << 3,
  kSpareWheel = 1u << 4,
  kSpoiler = 1u << 5,
  kBonnetScoop = 1u << 6,
  kChequerBand = 1u << 7,   // taxi livery along the doors
  kLiveryBand = 1u << 8,    // police livery along the doors
};

struct RimModel {
  std::string name;
  engine::RimStyle style;
  int spokes;
  Color color;
};

struct VehicleDesign {
  std::string name;
  int price = 0;  // coins
  BodyShape body;
  unsigned extras = kNoExtras;
  kit::CarTuning tuning;
  std::vector<Color> paints;    // paint option i is colour i
  std::vector<RimModel> rims;   // rim option i; option 0 is the stock rim
  // Garage steps of camber ((n + 1) x 1.5 degrees) and suspension ((n + 1) x 3 cm of
  // travel); step 0 is stock.
  int camberOptions = 4, suspensionOptions = 4;
  // Showroom bars, 0 to 1 (speed, control, engine power).
  float speedRating = 0, controlRating = 0, powerRating = 0;
};

// All vehicles, by index.
const std::vector<VehicleDesign>& VehicleCatalogue();
int VehicleCount();
// The design of vehicle `index`; an index outside the catalogue logs an error and gives
// vehicle 0, so a bad "car" entry still puts a vehicle on the road.
const VehicleDesign& GetVehicleDesign(int index);

}  // namespace kw::content
