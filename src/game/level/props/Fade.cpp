#include "game/level/props/Fade.h"

#include "game/level/run/finishscript.h"

namespace kw::game {

void Fade::Start() {
  // The obstacle's own copy of its material, so that others sharing it do not blink.
  if (auto* r = GetComponent<MeshRenderer>()) material_ = r->InstanceMaterial(0);
  if (material_) objOriginalColor = material_->color();
  if (fss) warningSign = fss->warningPrefab;
  if (warningSign) Object::Instantiate(warningSign, transform().position() + Vector3{0, 2.3f, 0}, Quaternion::Identity());
  InvokeRepeating("RedColor", 0.1f, 0.8f);
  InvokeRepeating("OriginalColor", 0.4f, 0.8f);
}

void Fade::RedColor() {
  if (material_) material_->SetColor(fadeColor);
}

void Fade::OriginalColor() {
  if (material_) material_->SetColor(objOriginalColor);
}

}  // namespace kw::game
