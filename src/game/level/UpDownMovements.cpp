/*
 * Overwrites the world height from the clock each frame, keeping x and z.
 */
#include "game/level/UpDownMovements.h"

#include "game/level/PingPong.h"

namespace kw::game {

void UpDownMovements::Update() {
  Vector3 p = transform().position();
  transform().SetPosition({p.x, PingPong(Time::time, 3.0f), p.z});
}

}  // namespace kw::game
