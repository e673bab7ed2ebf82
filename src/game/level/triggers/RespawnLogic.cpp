/*
 * Passes a failure request to the level run, if one is attached.
 */
#include "game/level/triggers/RespawnLogic.h"

#include "game/level/run/finishscript.h"

namespace kw::game {

void RespawnLogic::FailItPlease() {
  if (fnscript) fnscript->FailGamePlease();
}

}  // namespace kw::game
