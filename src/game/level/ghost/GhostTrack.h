#pragma once
// The chassis poses of a proof drive, sampled every few physics steps from the level
// start, and the pose at any time between them: positions and heading through a
// Catmull-Rom curve (a car's path is smooth at this spacing), the tilts and the
// steering angle linearly.
#include <cstdint>
#include <vector>

#include "api/engine.h"

namespace kw::game {

class GhostTrack {
 public:
  struct Sample {
    Vector3 position;
    float yaw = 0, pitch = 0, roll = 0;  // degrees; yaw runs on without wrapping
    float steer = 0;                     // front wheels, degrees
  };
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    float steer = 0;
    float travelled = 0;  // metres along the heading since the first sample; less when reversing
  };

  static constexpr float kStep = 0.02f;  // one physics step

  int stepsPerSample = 10;
  int startStep = 0;  // the proof's first input: the ghost sets off from here
  int levelIndex = 0;
  int vehicle = 0;    // whose proof drive it is
  std::vector<Sample> samples;

  // Call once the samples are in: unwraps the heading and measures the distance run.
  void Finish();

  float sampleSeconds() const { return static_cast<float>(stepsPerSample) * kStep; }
  float startSeconds() const { return static_cast<float>(startStep) * kStep; }
  // Time of the last sample, from the level start.
  float endSeconds() const;
  // The pose `seconds` after the level start; held at the ends.
  Pose At(float seconds) const;

 private:
  std::vector<float> travelled_;
};

}  // namespace kw::game
