#include "engine/core/Runtime.h"
#include "engine/ui/IconAtlas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/EngineFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace kw::engine;

namespace {

const char* const kNames[] = {"lock",         "coin",          "sound_on",       "sound_off",    "gas_pedal",
                              "brake_pedal",  "arrow_left",    "arrow_right",    "steering_wheel",
                              "gear_forward", "gear_reverse",  "warning",        "white",        "circle",
                              "rounded_panel", "pause",        "play",           "restart",      "home",
                              "settings",     "ring",          "check",        "music",         "share",         "star",         "shield",
                              "close",        "video",         "camera",        "more",          "car",          "facebook",
                              "instagram",    "twitter"};

uint8_t Alpha(const Sprite& s, int x, int y) {
  const Texture& t = *s.texture;
  return t.pixels[(static_cast<size_t>(s.y + y) * static_cast<size_t>(t.width) + static_cast<size_t>(s.x + x)) * 4 + 3];
}

class IconAtlasTest : public kw::test::EngineFixture {};

TEST_F(IconAtlasTest, EveryIconIsPaintedInsideTheAtlas) {
  IconAtlas atlas;
  const Texture& tex = *atlas.texture();
  std::set<std::string> masks;
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    SpritePtr s = atlas.Get(name);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, name);
    EXPECT_EQ(s->texture, atlas.texture());
    EXPECT_GE(s->x, 0);
    EXPECT_GE(s->y, 0);
    EXPECT_GT(s->w, 100);
    EXPECT_GT(s->h, 100);
    EXPECT_LE(s->x + s->w, tex.width);
    EXPECT_LE(s->y + s->h, tex.height);
    // Covers a good part of its cell, with soft (anti-aliased) edges unless it is the
    // plain square, and transparent border pixels unless it fills its cell.
    int solid = 0, soft = 0;
    std::string mask;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        uint8_t a = Alpha(*s, x, y);
        solid += a > 200;
        soft += a > 10 && a < 245;
        const uint8_t* px = &s->texture->pixels[(static_cast<size_t>(s->y + y) * static_cast<size_t>(tex.width) +
                                                 static_cast<size_t>(s->x + x)) * 4];
        mask.push_back(a <= 127 ? '.' : px[0] + px[1] + px[2] > 382 ? '#' : '+');
      }
    EXPECT_GT(solid, s->w * s->h / 10);
    if (std::string(name) == "white") {
      EXPECT_EQ(solid, s->w * s->h);
    } else {
      EXPECT_GT(soft, 40);
      EXPECT_EQ(Alpha(*s, 0, 0), 0);
    }
    masks.insert(mask);
  }
  EXPECT_EQ(masks.size(), std::size(kNames)) << "every icon has its own picture";
  EXPECT_EQ(atlas.sprites().size(), std::size(kNames));

  // A picture of the atlas for a person to look at, kept in the test's own folder.
  std::string path = ::testing::TempDir() + "icon_atlas.png";
  EXPECT_NE(stbi_write_png(path.c_str(), tex.width, tex.height, 4, tex.pixels.data(), tex.width * 4), 0);
  // The same over a dark backdrop, where the white icons show.
  std::vector<uint8_t> backed(tex.pixels.size());
  for (size_t i = 0; i < backed.size(); i += 4) {
    const float a = tex.pixels[i + 3] / 255.0f;
    const uint8_t bg[3] = {50, 70, 100};
    for (int c = 0; c < 3; ++c) backed[i + c] = static_cast<uint8_t>(tex.pixels[i + c] * a + bg[c] * (1 - a));
    backed[i + 3] = 255;
  }
  path = ::testing::TempDir() + "icon_atlas_on_dark.png";
  EXPECT_NE(stbi_write_png(path.c_str(), tex.width, tex.height, 4, backed.data(), tex.width * 4), 0);
}

// Magnified under linear filtering, a sprite samples up to a texel beyond its rectangle:
// those texels must be empty gutter, or (for the plain square, drawn from inside its
// cell) its own opaque white.
TEST_F(IconAtlasTest, TexelsRoundEverySpriteAreItsOwn) {
  IconAtlas atlas;
  const Texture& tex = *atlas.texture();
  for (const SpritePtr& s : atlas.sprites()) {
    SCOPED_TRACE(s->name);
    const bool square = s->name == "white";
    EXPECT_EQ(s->w, IconAtlas::kCell - (square ? 4 : 0));  // the visible size stays
    EXPECT_EQ(s->h, s->w);
    for (int ring = 1; ring <= 2; ++ring) {
      int bad = 0;
      for (int y = -ring; y < s->h + ring; ++y)
        for (int x = -ring; x < s->w + ring; ++x) {
          if (x > -ring && x < s->w + ring - 1 && y > -ring && y < s->h + ring - 1) continue;
          ASSERT_GE(s->x + x, 0);
          ASSERT_GE(s->y + y, 0);
          ASSERT_LT(s->x + x, tex.width);
          ASSERT_LT(s->y + y, tex.height);
          const uint8_t* px = &tex.pixels[(static_cast<size_t>(s->y + y) * static_cast<size_t>(tex.width) +
                                           static_cast<size_t>(s->x + x)) * 4];
          bad += square ? (px[0] < 250 || px[3] < 250) : px[3] != 0;
        }
      EXPECT_EQ(bad, 0) << "ring " << ring;
    }
  }
}

TEST_F(IconAtlasTest, AnIconPaintedAloneIsItsAtlasCell) {
  // The atlas's cells are painted side by side on several threads; each must come out
  // as the icon painted on its own.
  const IconAtlas& atlas = IconAtlas::Shared();
  const Texture& t = *atlas.texture();
  for (const char* name : kNames) {
    SpritePtr s = atlas.Get(name);
    ASSERT_TRUE(s) << name;
    const int inset = std::string(name) == "white" ? 2 : 0;  // that sprite is read from inside its cell
    std::vector<uint8_t> alone = IconAtlas::PaintOne(name);
    ASSERT_EQ(alone.size(), static_cast<size_t>(IconAtlas::kCell) * IconAtlas::kCell * 4) << name;
    int differing = 0;
    for (int y = 0; y < IconAtlas::kCell; ++y)
      for (int x = 0; x < IconAtlas::kCell; ++x)
        for (int k = 0; k < 4; ++k)
          differing += alone[(static_cast<size_t>(y) * IconAtlas::kCell + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k)] !=
                       t.pixels[(static_cast<size_t>(s->y - inset + y) * static_cast<size_t>(t.width) +
                                 static_cast<size_t>(s->x - inset + x)) * 4 + static_cast<size_t>(k)];
    EXPECT_EQ(differing, 0) << name;
  }
  EXPECT_TRUE(IconAtlas::PaintOne("trophy").empty());
}

TEST_F(IconAtlasTest, UnknownNameIsLoggedAndNull) {
  EXPECT_EQ(IconAtlas::Shared().Get("trophy"), nullptr);
  EXPECT_TRUE(LogHas("Icon atlas has no sprite named trophy."));
  EXPECT_EQ(&IconAtlas::Shared(), &IconAtlas::Shared());
}

}  // namespace
