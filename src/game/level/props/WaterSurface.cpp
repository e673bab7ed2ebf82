#include "game/level/props/WaterSurface.h"

#include <cmath>

namespace kw::game {

void WaterSurface::Update() {
  const float half = length * 0.5f, dz = speed * Time::deltaTime;
  for (Transform* t : transform().children()) {
    if (t->gameObject().name() != "Ripple") continue;
    Vector3 p = t->localPosition();
    p.z += dz;
    if (p.z > half) p.z -= length;
    t->SetLocalPosition(p);
  }
  if (!ripple) return;
  // Brighter and dimmer in turn, never down to the water's own colour.
  float k = 0.85f + 0.15f * std::sin(Time::timeSinceLevelLoad * 6.2831853f / shimmerPeriod);
  ripple->SetColor({rippleColor.r * k, rippleColor.g * k, rippleColor.b * k, 1});
}

}  // namespace kw::game
