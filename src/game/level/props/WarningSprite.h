#pragma once
// The warning sign above a forgiven obstacle: faces the camera and blinks red, and
// shrinks near the camera so it never grows over the HUD.
#include "api/engine.h"

namespace kw::game {

class WarningSprite : public Behaviour {
 public:
  Color objOriginalColor;
  float maxScreenShare = 0.08f;  // of the picture's height, at most

  // The share of the picture's height the sign spans now.
  float screenShare() const;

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
