#pragma once
// Drives a vehicle along a planned Path by the controls a player has: gas, brake,
// steer left, steer right and the gear button, each on or off for one fixed step (the
// flags of a proof drive). Steering follows the path by pure pursuit on the rear axle
// (valid forward and in reverse); speed is held by gas and brake with a braking curve
// into every cusp and the end, where the car stops, shifts and waits for the gearbox.
// Timed gates (a stretch a moving prop crosses) hold the car back until the prop will
// be clear for the whole passage.
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/autopilot/Path.h"

namespace kw::tools {

// What the autopilot needs to know of a vehicle.
struct DriveGeometry {
  float wheelbase = 2.5f;
  float maxSteerDegrees = 32.0f;
  float steerSpeed = 150.0f;   // degrees per second at the front wheels
  float frontExtent = 3.2f;    // body ahead of the rear axle, metres
  float rearExtent = 0.7f;     // body behind the rear axle
};

// What it reads of the car after each step.
struct CarState {
  Pose2 rearAxle;
  float speed = 0;        // m/s along the car's forward axis
  float steerDegrees = 0; // at the front wheels now
  int direction = 1;      // gear: 1 forward, -1 reverse
  bool changingGear = false;
  float time = 0;         // game time, seconds
};

// A stretch [enter, exit] of one group that a moving prop sweeps. `blocked(t, from, to)`
// says whether the prop at game time t meets a body spanning path positions from..to
// of that group; the car waits before `enter` until its whole passage will be clear.
struct TimedGate {
  int group = 0;
  float enter = 0, exit = 0;
  std::function<bool(float, float, float)> blocked;
};

struct AutopilotOptions {
  float cruise = 3.0f;      // m/s on straights
  float arcSpeed = 2.2f;    // on arcs
  float reverseSpeed = 1.5f;
  float decel = 1.0f;       // braking curve into stops, m/s^2
  float stepSeconds = 0.02f;
};

class Autopilot {
 public:
  Autopilot(const Path& path, DriveGeometry geometry, AutopilotOptions options = {});

  std::vector<TimedGate> gates;

  // The flags to hold for the next step (ProofInput bits).
  uint8_t Step(const CarState& car);
  bool arrived() const { return phase_ == Phase::Done; }
  int group() const { return group_; }
  // Distance of the rear axle from the path at the last step, metres.
  float crossTrackError() const { return error_; }

 private:
  enum class Phase { Drive, Stopping, WaitGear, Done };
  struct Sample {
    PathSample p;
    float curvature;
  };
  float SteerFor(const CarState& car, int group, int nearest) const;
  uint8_t SteerFlag(const CarState& car, float wantDegrees);
  float GateLimit(const CarState& car, float s, float speedNow);

  std::vector<Sample> samples_;
  std::vector<int> groupBegin_, groupEnd_;  // sample ranges
  std::vector<int> groupDir_;
  std::vector<bool> committed_;
  DriveGeometry geo_;
  AutopilotOptions opt_;
  Phase phase_ = Phase::Drive;
  int group_ = 0, nearest_ = 0;
  int pendingTarget_ = 0;   // steering target the last chosen flags asked for: -1, 0, 1
  float error_ = 0;
  int stillSteps_ = 0;
};

}  // namespace kw::tools
