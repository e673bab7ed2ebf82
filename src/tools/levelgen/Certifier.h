#pragma once
// Certification of one level: plans are built until one passes it all. The layout, as
// its file keeps it, has a whole finish away from the spawn (LayoutFault); the
// autopilot completes it without a hit with every vehicle (vehicle 0 and the largest
// also from starts shifted by 5 cm and 1 degree), and again with every vehicle driven
// as a person drives (kHumanShift either way, kHumanLag late); the two proof drives
// (vehicle 0's and the largest vehicle's) replay to the finish at a sane pace.
#include <string>
#include <vector>

#include "tools/autopilot/DriveWorld.h"
#include "tools/levelgen/CourseBuilder.h"

namespace kw::tools {

struct Certified {
  bool ok = false;
  std::string why;
  LevelPlan plan;
  int attempt = 0;
  int vehicles = 0;          // vehicles certified
  float proofSeconds = 0;    // vehicle 0's proof
  float worstError = 0;      // metres off the path, worst vehicle
  int margin = 0;            // the last rung of MarginRung it takes (0: the certified one)
  float shortcutMetres = 0;  // the shortest way round the course (0: none), and along it
  float alongMetres = 0;
  std::vector<float> clearanceByVehicle;
};

Certified CertifyLevel(int index, uint32_t seed);
// One plan through all of it (its path taken from the layout's course line); the level
// generator's attempts and `kerbwise-levelgen certify FILE` both come here.
Certified CertifyPlan(LevelPlan plan);

// The driver certification stands in for: starts shifted this far either way, reacting
// this late.
inline constexpr StartShift kHumanShift{0.2f, 3.0f};
inline constexpr float kHumanLag = 0.2f;
// The table's margin: rung 0 is what certification asks of every vehicle; each further
// rung shifts the start by 20 cm and 2 degrees more and reacts 0.1 s later, and counts
// when vehicle 0 and the largest vehicle both take it.
struct Rung {
  StartShift shift;
  float lag = 0;
};
inline constexpr int kMarginRungs = 3;
Rung MarginRung(int rung);

// Faults certification rejects whoever drives; each gives the first fault found, empty
// when there is none. A finish must lie at least kMinFinishDistance from the spawn and
// keep every parked car and marking its kind stands between ("bay", "brake" and
// "reverse-bay": two cars and the wall at the head; "parallel": two cars ahead, two
// behind and the kerb); `finishKind` is the last piece of the plan's kind.
std::string LayoutFault(const content::levels::LevelLayout& layout, const std::string& finishKind);
// A proof drive faster on average than kSanePace over its path went round the course,
// not along it.
inline constexpr float kSanePace = 4.0f;  // m/s; the autopilot cruises at 3
std::string PaceFault(float pathMetres, float proofSeconds);
// A closed course: a disc as wide as the narrowest vehicle, moving on the ground between
// the obstacles (a grid search), finds no way from the spawn to the finish shorter than
// kShortcutShare of the way along the course (the same search kept to the swept ground
// of the path grown by the level's clearance, so that turning on the spot saves
// nothing). `shortcut` and `along` are the two lengths found (metres; shortcut 0 when
// none).
inline constexpr float kShortcutShare = 0.9f;
std::string ShortcutFault(const content::levels::LevelLayout& layout, const Path& path, float clearance,
                          float* shortcut = nullptr, float* along = nullptr);
// The clearance each vehicle has (metres, by vehicle index): the least distance between
// its own outline, swept along the path, and any obstacle or standing prop.
std::vector<float> ClearanceByVehicle(const content::levels::LevelLayout& layout, const Path& path);
std::string CertificationHeader();
std::string CertificationLine(const Certified& c);

}  // namespace kw::tools
