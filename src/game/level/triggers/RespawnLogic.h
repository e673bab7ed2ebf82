#pragma once
// Failure on request, for a control or an animation of the level.
#include "api/engine.h"

namespace kw::game {

class finishscript;

class RespawnLogic : public Behaviour {
 public:
  finishscript* fnscript = nullptr;  // the level run, handed over by whoever builds this
  void FailItPlease();
};

}  // namespace kw::game
