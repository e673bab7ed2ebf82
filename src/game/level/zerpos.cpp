/*
 * Puts its object back at the origin on every frame.
 */
#include "game/level/zerpos.h"

#include "game/level/PingPong.h"

namespace kw::game {

void zerpos::Update() {
  transform().SetPosition({0, 0, 0});
}

}  // namespace kw::game
