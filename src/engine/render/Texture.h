#pragma once
// RGBA8 images made by code (the icon atlas, glyphs) or rendered into (render targets).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace kw::engine {

class Texture {
 public:
  Texture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  int width, height;
  std::vector<uint8_t> pixels;  // RGBA, row 0 at the top
  bool isRenderTarget = false;   // a camera draws into it; pixels stay empty on the CPU
  uint32_t version = 0;          // bump after editing pixels
};
using TexturePtr = std::shared_ptr<Texture>;

// A rectangle of a texture, in texels (the atlas icons).
struct Sprite {
  std::string name;
  TexturePtr texture;
  int x = 0, y = 0, w = 0, h = 0;
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace kw::engine
