/*
 * Writes out the numbers of the 13 vehicles and hands them out by index. MakeCatalogue fills one
 * VehicleDesign per vehicle from shared paint and rim constants, with Handling turning a few
 * driving figures into a full tuning. VehicleCatalogue runs it on first use and keeps the result
 * for the life of the program; VehicleCount and GetVehicleDesign read that one list. The vehicle
 * builder then takes meshes, colliders, paints, rims and tuning from a design, so an edit here
 * changes looks and physics together.
 */
#include "content/vehicles/VehicleCatalogue.h"

#include <algorithm>

namespace kw::content {

namespace {

using engine::RimStyle;

// Paint colours shared out among the bodies.
constexpr Color kWhite{0.93f, 0.93f, 0.91f}, kBlack{0.05f, 0.05f, 0.06f}, kSilver{0.66f, 0.68f, 0.7f},
    kGraphite{0.24f, 0.25f, 0.27f}, kRed{0.78f, 0.07f, 0.08f}, kCherry{0.5f, 0.03f, 0.1f},
    kOrange{0.95f, 0.42f, 0.06f}, kYellow{0.98f, 0.8f, 0.08f}, kTaxiYellow{0.99f, 0.72f, 0.0f},
    kLime{0.55f, 0.8f, 0.12f}, kRacingGreen{0.05f, 0.3f, 0.16f}, kOlive{0.36f, 0.38f, 0.2f},
    kTeal{0.05f, 0.5f, 0.52f}, kSkyBlue{0.38f, 0.66f, 0.9f}, kBlue{0.1f, 0.28f, 0.75f}, kNavy{0.06f, 0.1f, 0.3f},
    kPurple{0.4f, 0.16f, 0.56f}, kPink{0.93f, 0.45f, 0.63f}, kSand{0.8f, 0.7f, 0.5f}, kBrown{0.4f, 0.26f, 0.15f},
    kCream{0.94f, 0.9f, 0.78f}, kCopper{0.72f, 0.4f, 0.22f};

// Rim models: a spoke style and a finish.
const RimModel kClassicSilver{"Classic silver", RimStyle::Classic, 10, {0.8f, 0.81f, 0.83f}};
// Values are positional: name, style, spoke count, colour. Designs copy these models into their
// rim lists, so editing one alters each vehicle that lists it. Parked vehicles look up shared
// materials by name, colour and gloss, so two models may share a name as long as their colours
// differ.
const RimModel kClassicChrome{"Classic chrome", RimStyle::Classic, 8, {0.93f, 0.93f, 0.95f}};
const RimModel kStarBlack{"Star black", RimStyle::Star, 5, {0.07f, 0.07f, 0.08f}};
const RimModel kStarRed{"Star red", RimStyle::Star, 6, {0.72f, 0.07f, 0.07f}};
const RimModel kTwinGunmetal{"Twin gunmetal", RimStyle::Twin, 6, {0.3f, 0.32f, 0.35f}};
const RimModel kTwinBlack{"Twin black", RimStyle::Twin, 5, {0.1f, 0.1f, 0.11f}};
const RimModel kDiscWhite{"Disc white", RimStyle::Disc, 5, {0.92f, 0.92f, 0.9f}};
// The stock rim (option 0) of five vehicles: hatchback, taxi, van, police car and off-roader. A
// change here shows on them before the player has picked any rim.
const RimModel kDiscSteel{"Steel", RimStyle::Disc, 4, {0.42f, 0.43f, 0.45f}};
const RimModel kTurbineBronze{"Turbine bronze", RimStyle::Turbine, 12, {0.62f, 0.43f, 0.22f}};
const RimModel kTurbineSilver{"Turbine silver", RimStyle::Turbine, 10, {0.78f, 0.79f, 0.8f}};
const RimModel kSplitGold{"Split gold", RimStyle::Split, 5, {0.86f, 0.69f, 0.26f}};
const RimModel kSplitSilver{"Split silver", RimStyle::Split, 6, {0.75f, 0.76f, 0.78f}};

// Handling: mass kg, drive force N, braking m/s², steering lock degrees, top speed and
// reverse speed km/h, gear change s, centre of mass above the ground m. Braking and top
// speeds are a parking game's: a keyboard driver holds full throttle and full brake, and
// must still stop a heavy van on its bay.
kit::CarTuning Handling(float mass, float power, float brakeDecel, float steer, float topKmh, float reverseKmh,
                        float gearSeconds, float centreHeight) {
  // Starts from the kit's stock tuning, so a field not assigned below keeps its default. The
  // suspension line further down relies on this, since it reads the stock force before raising it.
  kit::CarTuning t;
  t.mass = mass;
  t.enginePower = power;
  // Braking is given as a deceleration and scaled by mass, so heavy and light bodies can be
  // compared directly: the hatchback gets 1050 x 7.0 = 7350 N, the minibus 2600 x 6.0 = 15600 N.
  t.brakeForce = mass * brakeDecel;
  t.maxSteerAngle = steer;
  t.maxSpeedKmh = topKmh;
  t.maxReverseKmh = reverseKmh;
  t.gearChangeSeconds = gearSeconds;
  // x and z stay 0, so the mass balances on the middle of the body. AddChassisPhysics copies this
  // point to the rigid body.
  t.centreOfMass = {0.0f, centreHeight, 0.0f};
  // Each spring carries a quarter of the car with room to spare: at the stock 6000 N
  // the heaviest body would sink onto its chassis.
  t.maxSuspensionForce = std::max(t.maxSuspensionForce, mass * 9.81f * 0.25f * 1.5f);
  // The max only ever raises the force. The factor comes to about 3.68 N per kg, so the 6000 N
  // default holds up to roughly 1630 kg: the police car (1600 kg) needs 5886 and keeps 6000, while
  // the van (2100 kg) is raised to about 7725.
  return t;
}

// A vehicle's index is its place in the push order, and the mesh cache and callers use that
// number. Add new vehicles at the end; inserting or reordering blocks renumbers those after them.
std::vector<VehicleDesign> MakeCatalogue() {
  std::vector<VehicleDesign> v;

  {  // 0: small hatchback, the free starter.
    // A fresh design in its own scope, so whatever a block leaves out falls back to the header's
    // defaults (two side windows, four camber and suspension steps, no extras) and not to the
    // previous vehicle's values.
    VehicleDesign d;
    d.name = "Hatchback";
    d.price = 0;
    // Designators must keep the field order of BodyShape or the code won't compile. The chassis
    // boxes come from these numbers: the lower one ends at min(0.92, 0.98) = 0.92, the cabin one
    // runs from there to 1.48 and from z 0.85 back to -1.85. Keep clearance below that top, the
    // roof above it and windscreenZ ahead of rearWindowZ, or a box gets a zero or negative size.
    // With track unset, the wheel centres lie 1.72 - 0.19 = 1.53 apart, which puts the outer tyre
    // faces flush with the sides.
    d.body = {.length = 3.9f, .width = 1.72f, .clearance = 0.16f, .noseHeight = 0.68f, .bonnetHeight = 0.92f,
              .beltRear = 0.98f, .tailHeight = 0.98f, .windscreenZ = 0.85f, .roofFrontZ = 0.05f,
              .roofRearZ = -1.55f, .rearWindowZ = -1.85f, .roofHeight = 1.48f, .cabinInset = 0.1f,
              .noseRound = 0.18f, .tailRound = 0.08f, .frontAxleZ = 1.25f, .rearAxleZ = -1.25f,
              .wheelRadius = 0.31f, .wheelWidth = 0.19f};
    d.tuning = Handling(1050, 3000, 7.0f, 36, 24, 11, 0.35f, 0.45f);
    // The first colour is what a newly built vehicle wears when no body material is passed in, so
    // the list must not be empty.
    d.paints = {kRed, kWhite, kSkyBlue, kYellow, kLime, kBlack, kSilver, kPink};
    d.rims = {kDiscSteel, kClassicSilver, kStarBlack, kTwinGunmetal};
    // Display values set by hand, not worked out from the tuning: this car at 24 km/h and the van
    // at 22 both show 0.35. Retune the handling and these need changing too.
    d.speedRating = 0.35f, d.controlRating = 0.75f, d.powerRating = 0.3f;
    v.push_back(d);
  }
  {  // 1: three-box saloon.
    VehicleDesign d;
    d.name = "Sedan";
    d.price = 2000;
    // The rear window foot at -1.5 and the tail at -2.3 leave a 0.8 m boot deck. On the estate the
    // same gap is under 0.08 m.
    d.body = {.length = 4.6f, .width = 1.8f, .clearance = 0.15f, .noseHeight = 0.66f, .bonnetHeight = 0.9f,
              .beltRear = 0.98f, .tailHeight = 0.96f, .windscreenZ = 0.95f, .roofFrontZ = 0.2f,
              .roofRearZ = -0.9f, .rearWindowZ = -1.5f, .roofHeight = 1.45f, .cabinInset = 0.1f,
              .noseRound = 0.16f, .tailRound = 0.12f, .frontAxleZ = 1.4f, .rearAxleZ = -1.35f,
              .wheelRadius = 0.33f, .wheelWidth = 0.21f};
    d.tuning = Handling(1350, 3500, 6.8f, 33, 25, 11, 0.4f, 0.48f);
    d.paints = {kSilver, kBlack, kWhite, kNavy, kCherry, kGraphite, kSand, kRacingGreen, kBlue};
    d.rims = {kClassicSilver, kTwinGunmetal, kSplitSilver, kStarBlack, kDiscWhite};
    d.speedRating = 0.45f, d.controlRating = 0.65f, d.powerRating = 0.4f;
    v.push_back(d);
  }
  {  // 2: estate, roof to the tail.
    VehicleDesign d;
    d.name = "Estate";
    d.price = 3500;
    d.body = {.length = 4.75f, .width = 1.82f, .clearance = 0.16f, .noseHeight = 0.66f, .bonnetHeight = 0.9f,
              .beltRear = 0.98f, .tailHeight = 0.98f, .windscreenZ = 1.0f, .roofFrontZ = 0.25f,
              .roofRearZ = -2.15f, .rearWindowZ = -2.3f, .roofHeight = 1.5f, .cabinInset = 0.09f,
              .noseRound = 0.16f, .tailRound = 0.06f, .frontAxleZ = 1.45f, .rearAxleZ = -1.4f,
              .wheelRadius = 0.33f, .wheelWidth = 0.21f, .sideWindows = 3};
    d.extras = kRoofRails;
    d.tuning = Handling(1450, 3600, 6.8f, 33, 25, 11, 0.4f, 0.5f);
    d.paints = {kGraphite, kWhite, kSilver, kRacingGreen, kBrown, kNavy, kRed, kCream};
    d.rims = {kClassicSilver, kTwinBlack, kTurbineSilver, kSplitSilver};
    d.speedRating = 0.45f, d.controlRating = 0.6f, d.powerRating = 0.42f;
    v.push_back(d);
  }
  {  // 3: taxi, a long saloon with a roof sign and chequered doors.
    VehicleDesign d;
    d.name = "Taxi";
    d.price = 5000;
    d.body = {.length = 4.8f, .width = 1.84f, .clearance = 0.15f, .noseHeight = 0.68f, .bonnetHeight = 0.92f,
              .beltRear = 0.99f, .tailHeight = 0.97f, .windscreenZ = 1.0f, .roofFrontZ = 0.25f,
              .roofRearZ = -0.95f, .rearWindowZ = -1.6f, .roofHeight = 1.5f, .cabinInset = 0.1f,
              .noseRound = 0.15f, .tailRound = 0.12f, .frontAxleZ = 1.5f, .rearAxleZ = -1.45f,
              .wheelRadius = 0.33f, .wheelWidth = 0.21f};
    // Without kLightBar the builder gives the kBodyLampA slot the roof sign's colour. The sign and
    // the red half of a light bar share that slot, so a design should carry only one of them.
    d.extras = kTaxiSign | kChequerBand;
    d.tuning = Handling(1500, 3700, 6.8f, 34, 25, 11, 0.4f, 0.5f);
    d.paints = {kTaxiYellow, kBlack, kWhite, kCream, kOrange, kSkyBlue, kLime, kGraphite};
    d.rims = {kDiscSteel, kClassicChrome, kTwinGunmetal, kStarBlack};
    d.speedRating = 0.45f, d.controlRating = 0.65f, d.powerRating = 0.45f;
    v.push_back(d);
  }
  {  // 4: two-door coupe with a fastback.
    VehicleDesign d;
    d.name = "Coupe";
    // Steps run from 0 to 4, so the last gives 5 x 1.5 = 7.5 degrees, against 6 with the default
    // four.
    d.camberOptions = 5;
    d.price = 7000;
    // The rear glass falls from 1.33 to 0.92 over a full metre (z -0.7 to -1.7), about 22 degrees
    // from level, which makes the fastback.
    d.body = {.length = 4.5f, .width = 1.82f, .clearance = 0.13f, .noseHeight = 0.63f, .bonnetHeight = 0.85f,
              .beltRear = 0.92f, .tailHeight = 0.9f, .windscreenZ = 0.8f, .roofFrontZ = -0.1f,
              .roofRearZ = -0.7f, .rearWindowZ = -1.7f, .roofHeight = 1.33f, .cabinInset = 0.12f,
              .noseRound = 0.2f, .tailRound = 0.15f, .frontAxleZ = 1.4f, .rearAxleZ = -1.35f,
              .wheelRadius = 0.33f, .wheelWidth = 0.23f, .sideWindows = 1};
    d.tuning = Handling(1300, 4200, 7.0f, 32, 29, 11, 0.35f, 0.44f);
    d.paints = {kBlue, kRed, kWhite, kBlack, kOrange, kSilver, kPurple, kTeal, kYellow, kCopper};
    d.rims = {kSplitSilver, kStarBlack, kTurbineBronze, kClassicChrome, kTwinGunmetal};
    d.speedRating = 0.65f, d.controlRating = 0.7f, d.powerRating = 0.6f;
    v.push_back(d);
  }
  {  // 5: panel van, tall and boxy.
    VehicleDesign d;
    d.name = "Van";
    d.price = 9000;
    // The front axle (1.6) sits behind the windscreen foot (1.7), so the front wheels are under
    // the cab; only the minibus shares this layout.
    d.body = {.length = 5.0f, .width = 1.95f, .clearance = 0.18f, .noseHeight = 0.85f, .bonnetHeight = 1.05f,
              .beltRear = 1.1f, .tailHeight = 1.1f, .windscreenZ = 1.7f, .roofFrontZ = 1.0f,
              .roofRearZ = -2.42f, .rearWindowZ = -2.44f, .roofHeight = 2.05f, .cabinInset = 0.06f,
              .noseRound = 0.2f, .tailRound = 0.05f, .frontAxleZ = 1.6f, .rearAxleZ = -1.6f,
              .wheelRadius = 0.34f, .wheelWidth = 0.22f, .sideWindows = 3};
    d.tuning = Handling(2100, 4300, 6.2f, 34, 22, 10, 0.45f, 0.62f);
    d.paints = {kWhite, kSilver, kBlue, kRed, kYellow, kGraphite, kOlive, kSkyBlue};
    d.rims = {kDiscSteel, kDiscWhite, kClassicSilver, kTwinBlack};
    d.speedRating = 0.35f, d.controlRating = 0.45f, d.powerRating = 0.5f;
    v.push_back(d);
  }
  {  // 6: pickup with an open load bed.
    VehicleDesign d;
    d.name = "Pickup";
    // The fifth step gives 5 x 3 = 15 cm of travel, against 12 with the default four.
    d.suspensionOptions = 5;
    d.price = 11000;
    // Equal roofRearZ and rearWindowZ make the back of the cab upright. The bed floor lies 1.25 -
    // 0.88 = 0.37 m below the belt line, but the lower collision box still fills the whole length
    // up to min(1.15, 1.25) = 1.15.
    d.body = {.length = 5.3f, .width = 1.9f, .clearance = 0.24f, .noseHeight = 0.95f, .bonnetHeight = 1.15f,
              .beltRear = 1.25f, .tailHeight = 1.25f, .windscreenZ = 1.1f, .roofFrontZ = 0.45f,
              .roofRearZ = -0.6f, .rearWindowZ = -0.6f, .roofHeight = 1.82f, .cabinInset = 0.07f,
              .noseRound = 0.15f, .tailRound = 0.03f, .frontAxleZ = 1.75f, .rearAxleZ = -1.6f,
              .wheelRadius = 0.38f, .wheelWidth = 0.25f, .bedFloor = 0.88f};
    d.tuning = Handling(2000, 4600, 6.3f, 32, 24, 11, 0.45f, 0.65f);
    d.paints = {kRed, kBlack, kWhite, kNavy, kSand, kOlive, kSilver, kOrange, kBrown};
    d.rims = {kClassicChrome, kStarBlack, kDiscSteel, kTurbineBronze, kSplitGold};
    d.speedRating = 0.45f, d.controlRating = 0.45f, d.powerRating = 0.65f;
    v.push_back(d);
  }
  {  // 7: minibus, the longest body.
    VehicleDesign d;
    d.name = "Minibus";
    d.price = 13500;
    d.body = {.length = 5.9f, .width = 2.0f, .clearance = 0.2f, .noseHeight = 0.9f, .bonnetHeight = 1.1f,
              .beltRear = 1.15f, .tailHeight = 1.15f, .windscreenZ = 2.1f, .roofFrontZ = 1.5f,
              .roofRearZ = -2.88f, .rearWindowZ = -2.9f, .roofHeight = 2.35f, .cabinInset = 0.05f,
              .noseRound = 0.22f, .tailRound = 0.05f, .frontAxleZ = 2.0f, .rearAxleZ = -1.85f,
              .wheelRadius = 0.36f, .wheelWidth = 0.23f, .sideWindows = 4};
    d.tuning = Handling(2600, 4800, 6.0f, 30, 21, 10, 0.5f, 0.7f);
    d.paints = {kCream, kWhite, kSkyBlue, kOrange, kTeal, kYellow, kRed, kSilver, kGraphite};
    d.rims = {kDiscWhite, kDiscSteel, kClassicSilver, kTwinGunmetal};
    // The police car has the same 4800 N but shows 0.7, as it moves 1600 kg and not 2600.
    d.speedRating = 0.3f, d.controlRating = 0.35f, d.powerRating = 0.55f;
    v.push_back(d);
  }
  {  // 8: SUV, tall estate on big wheels.
    VehicleDesign d;
    d.name = "SUV";
    d.suspensionOptions = 5;
    d.price = 16000;
    d.body = {.length = 4.7f, .width = 1.9f, .clearance = 0.24f, .noseHeight = 0.85f, .bonnetHeight = 1.08f,
              .beltRear = 1.15f, .tailHeight = 1.15f, .windscreenZ = 1.0f, .roofFrontZ = 0.3f,
              .roofRearZ = -2.0f, .rearWindowZ = -2.2f, .roofHeight = 1.72f, .cabinInset = 0.1f,
              .noseRound = 0.18f, .tailRound = 0.08f, .frontAxleZ = 1.45f, .rearAxleZ = -1.4f,
              .wheelRadius = 0.38f, .wheelWidth = 0.25f, .sideWindows = 3};
    d.extras = kRoofRails;
    d.tuning = Handling(1900, 4700, 6.5f, 33, 26, 11, 0.4f, 0.62f);
    d.paints = {kBlack, kWhite, kGraphite, kSilver, kNavy, kCherry, kOlive, kSand, kCopper, kTeal};
    // The builder makes one object per rim option on each wheel and shows only option 0, so six
    // options mean 24 rim objects, 20 of them hidden. A longer list costs objects and meshes.
    d.rims = {kTwinGunmetal, kStarBlack, kSplitSilver, kTurbineSilver, kClassicChrome, kSplitGold};
    d.speedRating = 0.5f, d.controlRating = 0.55f, d.powerRating = 0.7f;
    v.push_back(d);
  }
  {  // 9: police car: saloon with a light bar and a door livery.
    VehicleDesign d;
    d.name = "Police car";
    d.price = 19000;
    d.body = {.length = 4.9f, .width = 1.86f, .clearance = 0.15f, .noseHeight = 0.68f, .bonnetHeight = 0.92f,
              .beltRear = 1.0f, .tailHeight = 0.98f, .windscreenZ = 1.0f, .roofFrontZ = 0.25f,
              .roofRearZ = -1.0f, .rearWindowZ = -1.65f, .roofHeight = 1.48f, .cabinInset = 0.1f,
              .noseRound = 0.15f, .tailRound = 0.12f, .frontAxleZ = 1.52f, .rearAxleZ = -1.45f,
              .wheelRadius = 0.33f, .wheelWidth = 0.22f};
    // kLightBar makes the builder colour the kBodyLampA slot red in place of the roof sign's
    // yellow.
    d.extras = kLightBar | kLiveryBand;
    d.tuning = Handling(1600, 4800, 7.0f, 34, 30, 12, 0.35f, 0.5f);
    d.paints = {kBlack, kNavy, kBlue, kWhite, kGraphite, kSilver, kSkyBlue, kRed};
    d.rims = {kDiscSteel, kTwinBlack, kClassicSilver, kStarBlack};
    d.speedRating = 0.7f, d.controlRating = 0.65f, d.powerRating = 0.7f;
    v.push_back(d);
  }
  {  // 10: off-roader: square, high, spare wheel on the tail.
    VehicleDesign d;
    d.name = "Off-roader";
    d.suspensionOptions = 5;
    d.price = 22000;
    d.body = {.length = 4.4f, .width = 1.88f, .clearance = 0.32f, .noseHeight = 1.05f, .bonnetHeight = 1.2f,
              .beltRear = 1.22f, .tailHeight = 1.22f, .windscreenZ = 0.95f, .roofFrontZ = 0.7f,
              .roofRearZ = -2.1f, .rearWindowZ = -2.15f, .roofHeight = 1.92f, .cabinInset = 0.05f,
              .noseRound = 0.06f, .tailRound = 0.04f, .frontAxleZ = 1.35f, .rearAxleZ = -1.35f,
              .wheelRadius = 0.42f, .wheelWidth = 0.28f, .sideWindows = 3};
    // Extras affect the drawn body only; the chassis colliders are sized from the body numbers and
    // ignore these flags.
    d.extras = kBullBar | kSpareWheel | kRoofRails;
    d.tuning = Handling(2200, 5200, 6.4f, 35, 24, 12, 0.45f, 0.72f);
    d.paints = {kOlive, kSand, kBlack, kWhite, kRed, kRacingGreen, kOrange, kGraphite, kBrown};
    d.rims = {kDiscSteel, kStarBlack, kTwinBlack, kSplitGold, kDiscWhite};
    d.speedRating = 0.45f, d.controlRating = 0.5f, d.powerRating = 0.85f;
    v.push_back(d);
  }
  {  // 11: low, wide sports car with a rear wing.
    VehicleDesign d;
    d.name = "Sports car";
    d.camberOptions = 5;
    d.price = 26000;
    // The tyre tops out at 2 x 0.31 = 0.62 m, leaving 0.22 under the bonnet line. A bigger wheel
    // eats into the room for its arch, which has to stay below the top line.
    d.body = {.length = 4.4f, .width = 1.95f, .clearance = 0.11f, .noseHeight = 0.62f, .bonnetHeight = 0.84f,
              .beltRear = 0.88f, .tailHeight = 0.86f, .windscreenZ = 0.55f, .roofFrontZ = -0.2f,
              .roofRearZ = -0.65f, .rearWindowZ = -1.55f, .roofHeight = 1.2f, .cabinInset = 0.15f,
              .noseRound = 0.25f, .tailRound = 0.12f, .frontAxleZ = 1.35f, .rearAxleZ = -1.3f,
              .wheelRadius = 0.31f, .wheelWidth = 0.26f, .sideWindows = 1};
    d.extras = kSpoiler;
    d.tuning = Handling(1250, 5600, 7.5f, 31, 33, 12, 0.3f, 0.38f);
    d.paints = {kRed, kYellow, kOrange, kBlack, kWhite, kLime, kBlue, kSilver, kPurple, kRacingGreen};
    d.rims = {kStarBlack, kSplitGold, kTurbineSilver, kStarRed, kClassicChrome, kTwinGunmetal};
    d.speedRating = 0.95f, d.controlRating = 0.85f, d.powerRating = 0.9f;
    v.push_back(d);
  }
  {  // 12: muscle car: long bonnet with a scoop, short tail, wide rear wheels.
    VehicleDesign d;
    d.name = "Muscle car";
    d.camberOptions = 5;
    d.price = 30000;
    // One wheelWidth serves front and rear, because the builder shares a single tyre mesh among
    // the four wheels.
    d.body = {.length = 4.8f, .width = 1.9f, .clearance = 0.14f, .noseHeight = 0.7f, .bonnetHeight = 0.9f,
              .beltRear = 0.95f, .tailHeight = 0.95f, .windscreenZ = 0.5f, .roofFrontZ = -0.2f,
              .roofRearZ = -0.9f, .rearWindowZ = -1.45f, .roofHeight = 1.32f, .cabinInset = 0.12f,
              .noseRound = 0.08f, .tailRound = 0.08f, .frontAxleZ = 1.45f, .rearAxleZ = -1.4f,
              .wheelRadius = 0.34f, .wheelWidth = 0.27f, .sideWindows = 1};
    d.extras = kBonnetScoop;
    d.tuning = Handling(1550, 6000, 7.2f, 30, 31, 12, 0.4f, 0.45f);
    d.paints = {kBlack, kOrange, kRed, kBlue, kWhite, kRacingGreen, kYellow, kPurple, kCherry};
    d.rims = {kClassicChrome, kTurbineBronze, kStarBlack, kSplitGold, kTwinBlack};
    // 1.0 is the top of the bar and belongs to the greatest drive force, 6000 N. A stronger
    // vehicle would mean scaling the other ratings down.
    d.speedRating = 0.9f, d.controlRating = 0.55f, d.powerRating = 1.0f;
    v.push_back(d);
  }
  return v;
}

}  // namespace

// The local static is built once, even if several threads ask first at the same moment, and is
// const afterwards, so references into it stay valid. The rim models hold strings set up at
// program start, so don't call this from another source file's static initialiser, which might run
// before them.
const std::vector<VehicleDesign>& VehicleCatalogue() {
  static const std::vector<VehicleDesign> catalogue = MakeCatalogue();
  return catalogue;
}

int VehicleCount() { return static_cast<int>(VehicleCatalogue().size()); }

// Logs on each call with a bad index. Builders therefore call it first and then set their own
// index to 0, so the design, the mesh cache key and the later lookups agree and the error isn't
// repeated. Index 13, for example, logs once and builds the hatchback.
const VehicleDesign& GetVehicleDesign(int index) {
  const auto& all = VehicleCatalogue();
  if (index < 0 || index >= static_cast<int>(all.size())) {
    Log::Error("Vehicle {0} is not in the catalogue of {1}; using vehicle 0.", index, all.size());
    return all[0];
  }
  // The cast comes after the range check, as a negative index would turn into a huge unsigned one.
  return all[static_cast<size_t>(index)];
}

}  // namespace kw::content
