#pragma once
// Keeps its object's world x and z and sweeps its world y 0 - 3 - 0 over 6 s of game time.
#include "api/engine.h"

namespace kw::game {

class UpDownMovements : public Behaviour {
 public:
  void Update() override;
};

}  // namespace kw::game
