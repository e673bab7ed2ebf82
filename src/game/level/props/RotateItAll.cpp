#include "game/level/props/RotateItAll.h"

#include <algorithm>

namespace kw::game {

void RotateItAll::Update() {
  // Real time, as it turns in a pause too; a long hitch turns it no further than a
  // tenth of a second would.
  float k = speed * kFramesPerSecond * std::min(static_cast<float>(Time::unscaledDeltaTime), Time::kMaxDelta);
  transform().Rotate({k * x, k * y, k * z});
}

}  // namespace kw::game
