#pragma once
// Failure on request, for a control or an animation of the level.
#include "platform/engine.h"

namespace kw::game {

class finishscript;

class RespawnLogic : public Behaviour {
 public:
  finishscript* fnscript = nullptr;
  void FailItPlease();
};

}  // namespace kw::game
