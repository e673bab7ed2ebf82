#pragma once
// Proof drives in the real level scene: each run is a fresh headless session that
// starts the level of the layout's index with the chosen vehicle (the layout put in
// place of the file's), and drives it through the keys a player presses (gas Up, brake
// Space, Left, Right, gear R), one 0.02 s frame (one physics step) per input. Hits,
// fail zones and the finish are the level run's own.
#include <cstdint>
#include <memory>
#include <vector>

#include "content/levels/LevelLayout.h"
#include "tools/autopilot/Autopilot.h"

namespace kw::tools {

struct DriveResult {
  bool finished = false;  // reached the finish with no hit and no fail zone
  bool reachedFinish = false;
  int hits = 0;           // obstacle hits and kerb touches
  bool failZone = false;
  int steps = 0;
  float maxError = 0;     // autopilot runs: worst distance from the path, metres
  std::vector<uint8_t> inputs;
  float seconds() const { return static_cast<float>(steps) * 0.02f; }
};

struct StartShift {
  float sideways = 0;  // metres to the vehicle's right
  float degrees = 0;   // heading change
};

// How a driver reacts: the autopilot acts on what the vehicle did `lagSeconds` ago, as
// a person does (about 0.2 s).
struct Driver {
  float lagSeconds = 0;
};

class DriveWorld {
 public:
  DriveWorld();
  ~DriveWorld();
  DriveWorld(const DriveWorld&) = delete;
  DriveWorld& operator=(const DriveWorld&) = delete;

  // Drives `vehicle` through `layout` with the autopilot on `path` (world metres),
  // giving up after `maxSeconds`.
  DriveResult Autodrive(const content::levels::LevelLayout& layout, int vehicle, const Path& path,
                        const std::vector<TimedGate>& gates, StartShift shift = {}, float maxSeconds = 120,
                        Driver driver = {});
  // Replays recorded inputs; the run ends at the finish or when the inputs run out (plus
  // a second of nothing).
  DriveResult Replay(const content::levels::LevelLayout& layout, int vehicle, const std::vector<uint8_t>& inputs);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kw::tools
