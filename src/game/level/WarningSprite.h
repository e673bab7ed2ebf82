#pragma once
// The warning sign above a forgiven obstacle: faces the camera and blinks red.
#include "platform/engine.h"

namespace kw::game {

class WarningSprite : public Behaviour {
 public:
  Color objOriginalColor;

  void Start() override;
  void Update() override;
  void RedColor();
  void OriginalColor();

  KW_METHODS(WarningSprite, {"RedColor", &WarningSprite::RedColor}, {"OriginalColor", &WarningSprite::OriginalColor})

 private:
  Ref<Object> camera_;
  SpriteRenderer* sprite_ = nullptr;
};

}  // namespace kw::game
