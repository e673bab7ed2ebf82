#pragma once
// A sprite drawn as a billboard facing the camera (warning signs over obstacles).
#include "engine/core/Component.h"
#include "engine/render/Texture.h"

namespace kw::engine {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer() : Component(Kind::SpriteRenderer) {}
  SpritePtr sprite;
  Color color = Color::White();  // tint
  float worldSize = 1.0f;        // height in metres; width follows the sprite's aspect
};

}  // namespace kw::engine
