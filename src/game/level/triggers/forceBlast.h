#pragma once
// A thrower: any contact with it pushes the player's vehicle upwards for one step.
#include "api/engine.h"

namespace kw::game {

class forceBlast : public Behaviour {
 public:
  float power = 10.0f;  // newtons, for one physics step
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace kw::game
