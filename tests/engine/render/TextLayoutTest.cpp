// Text layout over a fixed-width font: alignment in the rectangle, line breaks, wrap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextLayout.h"

namespace kw::test {
namespace {

using namespace engine;

// Every glyph 10 px wide and 20 px tall; ascent 16, descent -4, line skip 24.
class FixedGlyphs : public GlyphSource {
 public:
  const GlyphInfo* Glyph(char32_t cp, int, bool) override {
    last = cp;
    return &info_;
  }
  FontMetrics Metrics(int px, bool) override { return {16.0f * px / 20, -4.0f * px / 20, 24.0f * px / 20}; }
  // A word is 10 px a character at 20 px (scaled with the size), one cell.
  float WordWidth(std::string_view w, int px, bool) override { return static_cast<float>(w.size()) * 10.0f * px / 20; }
  const GlyphInfo* Word(std::string_view w, int px, bool b) override {
    word_ = {0, 0, static_cast<int>(WordWidth(w, px, b)), px, WordWidth(w, px, b)};
    words.emplace_back(w);
    return &word_;
  }
  const TexturePtr& atlas() const override { return atlas_; }
  int generation() const override { return 0; }
  char32_t last = 0;
  std::vector<std::string> words;

 private:
  GlyphInfo word_;
  GlyphInfo info_{0, 0, 10, 20, 10};
  TexturePtr atlas_ = std::make_shared<Texture>(100, 100);
};

TEST(TextLayoutTest, AlignsTheBlockInItsRectangle) {
  struct Case {
    TextAnchor anchor;
    float x, top;  // first glyph's left edge and top, rectangle (100, 200, 200 x 100)
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 100, 300},   {TextAnchor::MiddleCenter, 185, 260},
      {TextAnchor::LowerRight, 270, 220},  {TextAnchor::UpperRight, 270, 300},
      {TextAnchor::MiddleLeft, 100, 260},  {TextAnchor::LowerCenter, 185, 220},
  };
  for (const Case& c : cases) {
    FixedGlyphs g;
    std::vector<GlyphQuad> q;
    TextLayout::Layout(g, "abc", 20, false, c.anchor, 100, 200, 200, 100, q);
    ASSERT_EQ(q.size(), 1u) << "a word is shaped and drawn as one";
    EXPECT_FLOAT_EQ(q[0].x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(q[0].y + q[0].h, c.top) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(q[0].w, 30);
  }
}

TEST(TextLayoutTest, BreaksAtNewlinesAndWrapsBeforeTheWordThatPassesTheEdge) {
  FixedGlyphs g;
  std::vector<GlyphQuad> q;
  // 60 px wide: "aa bb" is 50 px and fits, "cc" goes to the next line; '\n' breaks.
  TextLayout::Layout(g, "aa bb cc\ndd", 20, false, TextAnchor::UpperLeft, 0, 0, 60, 200, q);
  ASSERT_EQ(q.size(), 4u);  // one quad a word
  EXPECT_EQ(g.words, (std::vector<std::string>{"aa", "bb", "cc", "dd"}));
  EXPECT_FLOAT_EQ(q[0].y, q[1].y);
  EXPECT_FLOAT_EQ(q[1].x, 30.0f);          // after "aa" and a space
  EXPECT_FLOAT_EQ(q[2].x, 0.0f);           // "cc" starts a line
  EXPECT_FLOAT_EQ(q[2].y, q[0].y - 24.0f);
  EXPECT_FLOAT_EQ(q[3].x, 0.0f);           // "dd" after the newline
  EXPECT_FLOAT_EQ(q[3].y, q[0].y - 48.0f);
}

// A text too long or too tall for its rectangle (a longer translation, a larger text
// size) is set smaller until it fits, never below the smallest size it was given.
TEST(TextLayoutTest, ATextThatDoesNotFitIsSetSmallerDownToItsSmallest) {
  struct Case {
    const char* text;
    float w, h;
    int minPx, px;
  };
  const Case cases[] = {
      {"abcdef", 200, 100, 10, 20},      // fits: as asked
      {"abcdefghij", 60, 100, 10, 12},   // 100 px at 20: shrinks in steps until 60 px wide
      {"abcdefghij", 60, 100, 16, 16},   // but not below its smallest
      {"ab\ncd\nef\ngh", 100, 60, 8, 12},  // four lines in 60 px
  };
  for (const Case& c : cases) {
    FixedGlyphs g;
    int px = TextLayout::FittingSize(g, c.text, 20, false, c.w, c.h, c.minPx);
    EXPECT_EQ(px, c.px) << c.text;
  }
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
  struct Case {
    const char* text;
    std::vector<char32_t> codepoints;
  };
  const Case cases[] = {
      {"a\xC3\xA9", {U'a', U'\u00E9'}},
      {"\xE2\x82\xAC", {U'\u20AC'}},
      {"\xF0\x9F\x9A\x97", {U'\U0001F697'}},
      {"\xC3", {U'\uFFFD'}},
      {"\xE2\x28\xA1", {U'\uFFFD', U'(', U'\uFFFD'}},
  };
  for (const Case& c : cases) {
    std::string_view s(c.text);
    std::vector<char32_t> got;
    for (size_t i = 0; i < s.size();) got.push_back(TextLayout::NextCodepoint(s, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

// An atlas that doubles its rows when the second word is placed, as the desktop's does
// when it runs out of room: that word's cell is in the rows just added.
class GrowingGlyphs : public FixedGlyphs {
 public:
  const GlyphInfo* Word(std::string_view w, int px, bool b) override {
    if (++placed_ == 2) {
      atlas()->height = 200;
      cell_ = {0, 150, 30, 20, 30};
    } else {
      cell_ = {0, 10, 30, 20, 30};
    }
    FixedGlyphs::Word(w, px, b);
    return &cell_;
  }

 private:
  int placed_ = 0;
  GlyphInfo cell_;
};

TEST(TextLayoutTest, CellsMapIntoTheAtlasAsItIsAfterTheirWordIsPlaced) {
  GrowingGlyphs g;
  std::vector<GlyphQuad> q;
  TextLayout::Layout(g, "abc def", 20, false, TextAnchor::UpperLeft, 0, 0, 400, 100, q);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_FLOAT_EQ(q[0].v0, 10.0f / 100) << "placed before the atlas grew";
  EXPECT_FLOAT_EQ(q[1].v0, 150.0f / 200);
  EXPECT_FLOAT_EQ(q[1].v1, 170.0f / 200);
}

}  // namespace
}  // namespace kw::test
