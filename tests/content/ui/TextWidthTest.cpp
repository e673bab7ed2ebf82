// Texts measure the same in every build: the layouts are checked against these widths
// on the desktop, so a build whose font libraries set words a pixel wider (another
// shaping, no kerning pairs) would wrap or clip texts that fit here. The widths are
// those of the desktop build on Debian's FreeType, HarfBuzz and SDL2_ttf.
#include <gtest/gtest.h>

#include <string>

#include "platforms/sdl/SdlFont.h"

namespace {

TEST(TextWidthTest, WordsMeasureAsOnTheDesktop) {
  kw::engine::sdl::SdlFont font;
  std::string error;
  ASSERT_TRUE(font.Open(error)) << error;
  struct Case {
    const char* text;
    int pixels;
    bool bold;
    float width;
  } cases[] = {
      {"Treffer zählen nicht. Fahr, so lange du willst.", 11, false, 243},
      {"AVATAR Wasser Tür", 16, false, 152},
      {"Yo, Tw. LT ff", 40, false, 225},
      {"WEITER", 24, true, 103},
      {"Münzen", 13, true, 57},
      {"Überspringen", 9, false, 60},
  };
  for (const Case& c : cases)
    EXPECT_EQ(font.WordWidth(c.text, c.pixels, c.bold), c.width) << c.text << " at " << c.pixels << " px";
}

}  // namespace
