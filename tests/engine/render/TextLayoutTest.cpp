// Text layout over a fixed-width font: alignment in the rectangle, line breaks, wrap.
#include <gtest/gtest.h>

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
  FontMetrics Metrics(int, bool) override { return {16, -4, 24}; }
  const TexturePtr& atlas() const override { return atlas_; }
  int generation() const override { return 0; }
  char32_t last = 0;

 private:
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
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[0].x, c.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(q[0].y + q[0].h, c.top) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(q[2].x, c.x + 20);
  }
}

TEST(TextLayoutTest, BreaksAtNewlinesAndWrapsBeforeTheWordThatPassesTheEdge) {
  FixedGlyphs g;
  std::vector<GlyphQuad> q;
  // 60 px wide: "aa bb" is 50 px and fits, "cc" goes to the next line; '\n' breaks.
  TextLayout::Layout(g, "aa bb cc\ndd", 20, false, TextAnchor::UpperLeft, 0, 0, 60, 200, q);
  ASSERT_EQ(q.size(), 9u);  // spaces have glyphs too, the break's space is dropped
  EXPECT_FLOAT_EQ(q[0].y, q[4].y);
  EXPECT_FLOAT_EQ(q[5].x, 0.0f);           // "cc" starts a line
  EXPECT_FLOAT_EQ(q[5].y, q[0].y - 24.0f);
  EXPECT_FLOAT_EQ(q[7].x, 0.0f);           // "dd" after the newline
  EXPECT_FLOAT_EQ(q[7].y, q[0].y - 48.0f);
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

}  // namespace
}  // namespace kw::test
