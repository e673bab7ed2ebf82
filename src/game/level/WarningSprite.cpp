#include "game/level/WarningSprite.h"

namespace kw::game {

void WarningSprite::Start() {
  camera_ = Ref<Object>(Object::FindWithTag("MainCamera"));
  sprite_ = GetComponent<SpriteRenderer>();
  if (sprite_) objOriginalColor = sprite_->color;
  InvokeRepeating("RedColor", 0.1f, 0.8f);
  InvokeRepeating("OriginalColor", 0.4f, 0.8f);
}

void WarningSprite::Update() {
  if (Object* cam = camera_.Get()) transform().LookAt(cam->transform().position(), Vector3::Up());
}

// A red channel far above full intensity, as the sign was designed with.
void WarningSprite::RedColor() {
  if (sprite_) sprite_->color = Color{255, 0, 0, 1};
}

void WarningSprite::OriginalColor() {
  if (sprite_) sprite_->color = objOriginalColor;
}

}  // namespace kw::game
