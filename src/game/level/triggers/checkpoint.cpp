/*
 * Collects the markers once at start; later ones are not added.
 */
#include "game/level/triggers/checkpoint.h"

#include "game/level/triggers/savepoints.h"

namespace kw::game {

void checkpoint::Start() { allcheckpoint = FindObjectsOfType<savepoints>(); }

}  // namespace kw::game
