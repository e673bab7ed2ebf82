/*
 * Passes the request on to fnscript, and does nothing while that is null.
 */
#include "game/level/RespawnLogic.h"

#include "game/level/finishscript.h"

namespace kw::game {

void RespawnLogic::FailItPlease() {
  if (fnscript) fnscript->FailGamePlease();
}

}  // namespace kw::game
