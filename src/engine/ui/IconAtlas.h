#pragma once
// The game's icons, painted by code into one RGBA texture at start-up: anti-aliased
// shapes from signed distances, one 128 x 128 cell per icon, each cell in a transparent
// gutter. Names: "lock", "coin", "sound_on", "sound_off", "gas_pedal", "brake_pedal",
// "arrow_left", "arrow_right", "steering_wheel", "gear_forward", "gear_reverse",
// "warning", the screens' "pause", "play", "restart", "home", "settings", "ring",
// "check", "music", "share", "star", "shield", "close", "video", "more", "car",
// "facebook", "instagram", "twitter", and the plain shapes "white", "circle" and
// "rounded_panel" (white, to be tinted by an Image's colour).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace kw::engine {

class IconAtlas {
 public:
  static constexpr int kCell = 128;
  // Transparent texels round every cell, so a magnified icon's linear filtering reaches
  // only its own cell and never its neighbour's edge.
  static constexpr int kGutter = 4;
  static constexpr int kPitch = kCell + 2 * kGutter;  // from one cell's start to the next
  static constexpr int kColumns = 4;

  IconAtlas();  // paints every icon

  // Painted once, on first use.
  static const IconAtlas& Shared();
  // One icon alone, kCell x kCell RGBA rows (empty for an unknown name), without the atlas.
  static std::vector<uint8_t> PaintOne(std::string_view name);

  const TexturePtr& texture() const { return texture_; }
  // The sprite of that name; an unknown name logs an error and gives null.
  SpritePtr Get(std::string_view name) const;
  const std::vector<SpritePtr>& sprites() const { return sprites_; }

 private:
  TexturePtr texture_;
  std::vector<SpritePtr> sprites_;
};

}  // namespace kw::engine
