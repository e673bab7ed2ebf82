/*
 * Scales the three axis factors by speed: speed 2 with y 3 turns it 6 degrees about y per Update.
 */
#include "game/level/RotateItAll.h"

#include "game/level/PingPong.h"

namespace kw::game {

void RotateItAll::Update() {
  transform().Rotate({speed * x, speed * y, speed * z});
}

}  // namespace kw::game
