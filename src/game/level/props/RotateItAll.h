#pragma once
// Turns its object about its own axes by speed x (x, y, z) degrees per 1/50 s of real
// time, whatever the time scale. Per second, not per frame: a level certified at 50
// steps a second must not turn faster on a faster screen.
#include "api/engine.h"

namespace kw::game {

class RotateItAll : public Behaviour {
 public:
  // The frame rate the values were tuned for: speed x (x, y, z) is the turn per 1/50 s.
  static constexpr float kFramesPerSecond = 50;
  float x = 0, y = 0, z = 0, speed = 0;
  void Update() override;
};

}  // namespace kw::game
