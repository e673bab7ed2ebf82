#pragma once
// Sweeps its object along world x, from 0 to magnitude and back, at world y 0 and z 0.
#include "api/engine.h"

namespace kw::game {

class MathScript : public Behaviour {
 public:
  float speed = 1, magnitude = 1;
  void Update() override;
};

}  // namespace kw::game
