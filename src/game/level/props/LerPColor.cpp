/*
 * Takes the renderer's first material in Start and recolours it from the level clock, so red to
 * white and back lasts twice duration, 0.2 s by default.
 */
#include "game/level/props/LerPColor.h"

#include "game/level/props/PingPong.h"

namespace kw::game {

void LerPColor::Start() {
  rend = GetComponent<MeshRenderer>();
  if (rend) material_ = rend->InstanceMaterial(0);
}

void LerPColor::Update() {
  if (!material_ || duration <= 0) return;
  float t = PingPong(Time::timeSinceLevelLoad, duration) / duration;
  material_->SetColor(Color::Lerp(colorStart, colorEnd, t));
}

}  // namespace kw::game
