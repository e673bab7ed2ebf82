#pragma once
// Removes its object `DestroyTime` seconds of game time after it starts.
#include "api/engine.h"

namespace kw::game {

class DestroyThis : public Behaviour {
 public:
  float DestroyTime = 0.0f;
  void Start() override;
};

}  // namespace kw::game
