/*
 * Gathers the savepoints once at start; any created later are not in the list.
 */
#include "game/level/checkpoint.h"

#include "game/level/savepoints.h"

namespace kw::game {

void checkpoint::Start() { allcheckpoint = FindObjectsOfType<savepoints>(); }

}  // namespace kw::game
