#include "game/level/props/WarningSprite.h"

#include <algorithm>
#include <cmath>

namespace kw::game {

void WarningSprite::Start() {
  camera_ = Ref<Object>(Object::FindWithTag("MainCamera"));
  sprite_ = GetComponent<SpriteRenderer>();
  if (sprite_) objOriginalColor = sprite_->color;
  InvokeRepeating("RedColor", 0.1f, 0.8f);
  InvokeRepeating("OriginalColor", 0.4f, 0.8f);
}

void WarningSprite::Update() {
  Object* cam = camera_.Get();
  if (!cam) return;
  Vector3 eye = cam->transform().position();
  transform().LookAt(eye, Vector3::Up());
  // However near the camera it comes, the sign stays a small mark in the picture: it
  // shrinks so it never spans more than maxScreenShare of the picture's height (the
  // HUD and the controls stay clear of it).
  if (!sprite_ || sprite_->worldSize <= 0) return;
  const auto* c = cam->GetComponent<Camera>();
  float fov = c ? c->fieldOfView : 60.0f;
  float seen = 2.0f * Vector3::Distance(eye, transform().position()) * std::tan(fov * 0.5f * Mathf::Deg2Rad);
  float scale = std::min(1.0f, maxScreenShare * seen / sprite_->worldSize);
  transform().SetLocalScale({scale, scale, scale});
}

float WarningSprite::screenShare() const {
  Object* cam = camera_.Get();
  if (!cam || !sprite_) return 0;
  const auto* c = cam->GetComponent<Camera>();
  float fov = c ? c->fieldOfView : 60.0f;
  float seen = 2.0f * Vector3::Distance(cam->transform().position(), transform().position()) *
               std::tan(fov * 0.5f * Mathf::Deg2Rad);
  return seen > 0 ? sprite_->worldSize * transform().lossyScale().y / seen : 1.0f;
}

// A red channel far above full intensity, as the sign was designed with.
void WarningSprite::RedColor() {
  if (sprite_) sprite_->color = Color{255, 0, 0, 1};
}

void WarningSprite::OriginalColor() {
  if (sprite_) sprite_->color = objOriginalColor;
}

}  // namespace kw::game
