/*
 * Writes the position again each frame, which undoes a move made in between.
 */
#include "game/level/props/zerpos.h"

#include "game/level/props/PingPong.h"

namespace kw::game {

void zerpos::Update() {
  transform().SetPosition({0, 0, 0});
}

}  // namespace kw::game
