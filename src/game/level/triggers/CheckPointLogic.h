#pragma once
// A checkpoint zone: the player passing it stores its number under "checkpoint".
#include "api/engine.h"

namespace kw::game {

class CheckPointLogic : public Behaviour {
 public:
  int indexno = 0;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kw::game
