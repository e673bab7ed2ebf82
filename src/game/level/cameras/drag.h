#pragma once
// Spins its object under horizontal pointer movement; the spin coasts to a stop, losing
// 5 % per frame.
#include "api/engine.h"

namespace kw::game {

class drag : public Behaviour {
 public:
  float horizontalSpeed = 1.1f;
  float dragg = 0.95f;
  Vector3 v3Rotation{};
  void Update() override;
};

}  // namespace kw::game
