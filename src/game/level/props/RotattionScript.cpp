/*
 * Adds a step that is not scaled by time, so 60 frames turn it 60 degrees.
 */
#include "game/level/props/RotattionScript.h"

#include "game/level/props/PingPong.h"

namespace kw::game {

void RotattionScript::Update() {
  transform().Rotate({0, 1, 0});
}

}  // namespace kw::game
