/*
 * Takes the height from the level clock, so 4 s gives 2 on the way down.
 */
#include "game/level/props/UpDownMovements.h"

#include "game/level/props/PingPong.h"

namespace kw::game {

void UpDownMovements::Update() {
  Vector3 p = transform().position();
  transform().SetPosition({p.x, PingPong(Time::timeSinceLevelLoad, 3.0f), p.z});
}

}  // namespace kw::game
