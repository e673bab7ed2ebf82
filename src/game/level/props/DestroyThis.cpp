/*
 * The removal is scheduled once, at start, so changing DestroyTime afterwards has no effect.
 */
#include "game/level/props/DestroyThis.h"

namespace kw::game {

void DestroyThis::Start() { Object::Destroy(&gameObject(), DestroyTime); }

}  // namespace kw::game
