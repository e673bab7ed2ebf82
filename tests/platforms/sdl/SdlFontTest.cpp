// The desktop's glyph atlas grows a row band at a time: a word placed before it grew
// keeps its cell and its pixels, and only a full atlas starts over. A face file that
// cannot be used is named when the fonts open.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platforms/sdl/SdlFont.h"
#include "support/Shell.h"

namespace {

using kw::engine::GlyphInfo;
using kw::engine::sdl::SdlFont;

// Copies one cell out of the atlas row by row, since its rows are not adjacent in memory. With
// four bytes a pixel and an atlas 1024 wide, a cell at x 10, y 2 starts at byte (2 * 1024 + 10) *
// 4 = 8232. The result is a copy, so it can be compared after the atlas has changed.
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

  // Copied, not held as a pointer, so the later comparison is with the cell as it was before other
  // words were added.
  const GlyphInfo first = *font.Word("Kerbwise", 40, true);
  const std::vector<uint8_t> firstPixels = CellPixels(*atlas, first);
  const int generation = font.generation();
  int heightBefore = atlas->height;
  // Distinct large words until the atlas has grown twice.
  int grown = 0;
  // The large size fills the atlas quickly, and the bound on words ends the loop if it never
  // grows; the check on grown then fails.
  for (int i = 0; grown < 2 && i < 2000; ++i) {
    ASSERT_NE(font.Word("Word" + std::to_string(i), 120, false), nullptr);
    if (atlas->height != heightBefore) {
      // Growth doubles the height and leaves the width alone, so rows already written keep their
      // offsets, and the pixel buffer must double with it.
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

  // The generation changes when the atlas starts over, so the loop stops at the first restart. The
  // height read afterwards shows that the atlas had reached full size and did not shrink again.
  for (int i = 0; font.generation() == generation && i < 20000; ++i) font.Word("Fill" + std::to_string(i), 120, false);
  EXPECT_EQ(atlas->height, SdlFont::kAtlasSize) << "it starts over only at its full size";
  EXPECT_EQ(font.generation(), generation + 1);
}

TEST(SdlFontTest, AFaceFileThatCannotBeUsedIsNamedAtOpening) {
  namespace fs = std::filesystem;
  std::string real;
  // Takes the first installed copy of the bold face. A good bold file beside a bad regular one
  // means the error has to name the regular file.
  for (const std::string& p : SdlFont::CandidatePaths("DejaVuSans-Bold.ttf"))
    if (real.empty() && fs::is_regular_file(p)) real = p;
  ASSERT_FALSE(real.empty());
  const fs::path dir = kw::test::ProcessTempPath("font-files");
  struct Case {
    const char* what;
    std::string regular;  // the regular face's bytes
    const char* says;
  } cases[] = {
      {"empty", "", "could not be read (it is empty)"},
      {"not a font", std::string(4096, 'x'), "could not be read"},
  };
  const char* before = getenv("KERBWISE_FONT_DIR");
  // The text is copied because setenv may invalidate the pointer from getenv. After that the
  // pointer serves only to tell an unset variable from an empty one.
  const std::string saved = before ? before : "";
  for (const Case& c : cases) {
    // Each case needs an empty folder: copy_file throws when its target already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the font opens it.
    std::ofstream(dir / "DejaVuSans.ttf", std::ios::binary) << c.regular;
    fs::copy_file(real, dir / "DejaVuSans-Bold.ttf");
    setenv("KERBWISE_FONT_DIR", dir.c_str(), 1);
    SdlFont font;
    std::string error;
    EXPECT_FALSE(font.Open(error)) << c.what;
    EXPECT_NE(error.find((dir / "DejaVuSans.ttf").string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  if (before) setenv("KERBWISE_FONT_DIR", saved.c_str(), 1);
  else unsetenv("KERBWISE_FONT_DIR");
  fs::remove_all(dir);
}

}  // namespace
