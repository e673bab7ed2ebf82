// The desktop's glyph atlas grows a row band at a time: a word placed before it grew
// keeps its cell and its pixels, and only a full atlas starts over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platforms/sdl/SdlFont.h"

namespace {

using kw::engine::GlyphInfo;
using kw::engine::sdl::SdlFont;

std::vector<uint8_t> CellPixels(const kw::engine::Texture& atlas, const GlyphInfo& cell) {
  std::vector<uint8_t> out;
  for (int y = cell.y; y < cell.y + cell.h; ++y) {
    const uint8_t* row = atlas.pixels.data() + (static_cast<size_t>(y) * atlas.width + cell.x) * 4;
    out.insert(out.end(), row, row + static_cast<size_t>(cell.w) * 4);
  }
  return out;
}

TEST(SdlFontTest, TheAtlasGrowsUnderItsCellsAndStartsOverOnlyWhenFull) {
  SdlFont font;
  std::string error;
  ASSERT_TRUE(font.Open(error)) << error;
  const auto& atlas = font.atlas();
  ASSERT_LT(atlas->height, SdlFont::kAtlasSize) << "a start clears and uploads a small atlas";

  const GlyphInfo first = *font.Word("Kerbwise", 40, true);
  const std::vector<uint8_t> firstPixels = CellPixels(*atlas, first);
  const int generation = font.generation();
  int heightBefore = atlas->height;
  // Distinct large words until the atlas has grown twice.
  int grown = 0;
  for (int i = 0; grown < 2 && i < 2000; ++i) {
    ASSERT_NE(font.Word("Word" + std::to_string(i), 120, false), nullptr);
    if (atlas->height != heightBefore) {
      EXPECT_EQ(atlas->height, heightBefore * 2);
      EXPECT_EQ(atlas->pixels.size(), static_cast<size_t>(atlas->width) * atlas->height * 4);
      heightBefore = atlas->height;
      ++grown;
    }
  }
  ASSERT_EQ(grown, 2);
  EXPECT_EQ(font.generation(), generation) << "growing keeps the glyphs handed out";
  const GlyphInfo* again = font.Word("Kerbwise", 40, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->x, first.x);
  EXPECT_EQ(again->y, first.y);
  EXPECT_EQ(CellPixels(*atlas, *again), firstPixels);

  for (int i = 0; font.generation() == generation && i < 20000; ++i) font.Word("Fill" + std::to_string(i), 120, false);
  EXPECT_EQ(atlas->height, SdlFont::kAtlasSize) << "it starts over only at its full size";
  EXPECT_EQ(font.generation(), generation + 1);
}

}  // namespace
