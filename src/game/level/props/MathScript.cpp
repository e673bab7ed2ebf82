/*
 * Computes the position afresh from the level clock, so no error builds up between frames.
 */
#include "game/level/props/MathScript.h"

#include "game/level/props/PingPong.h"

namespace kw::game {

void MathScript::Update() {
  transform().SetPosition({PingPong(Time::timeSinceLevelLoad * speed, magnitude), 0, 0});
}

}  // namespace kw::game
