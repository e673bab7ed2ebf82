#pragma once
// Turns its object by speed x (x, y, z) degrees every frame, about its own axes.
#include "platform/engine.h"

namespace kw::game {

class RotateItAll : public Behaviour {
 public:
  float x = 0, y = 0, z = 0, speed = 0;
  void Update() override;
};

}  // namespace kw::game
