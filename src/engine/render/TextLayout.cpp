/*
 * Turns a string into textured quads, one per word, wrapped and aligned in a rectangle whose y
 * grows upward. Layout first lets FittingSize shrink the font until the wrapped block fits, then
 * breaks the lines at that size and asks the glyph source for each word's image. Measuring and
 * placing share BreakLines and BlockHeight, so the size found by trial is the size that gets
 * drawn. NextCodepoint stands apart as a UTF-8 decoder.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace kw::engine {

// Needs i < s.size(). Malformed or cut-off input yields U+FFFD and moves i by one byte, so a
// caller's loop always advances and can pick up again at the next valid lead byte.
char32_t TextLayout::NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return U'\uFFFD';
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E2 82 AC
  // gives 2, then 0x82, then 0x20AC.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

namespace {

struct Word {
  size_t begin, end;  // byte range in the text
  float x;            // pen position from the line's start
};
// Holds words [firstWord, endWord); both are equal for a blank line.
struct Line {
  size_t firstWord, endWord;
  float width;
};

bool IsBreak(char c) { return c == ' ' || c == '\n'; }

// Breaks `text` into lines of words at `px`; the words' widths come from the glyph
// source's measure, so nothing is drawn while sizes are tried.
void BreakLines(GlyphSource& g, std::string_view text, int px, bool bold, float w, std::vector<Word>& words,
                std::vector<Line>& lines) {
  words.clear();
  lines.clear();
  const float space = g.WordWidth(" ", px, bold);
  Line line{0, 0, 0};
  float pen = 0;
  size_t i = 0;
  while (i <= text.size()) {
    size_t j = i;
    while (j < text.size() && !IsBreak(text[j])) ++j;
    if (j > i) {
      float ww = g.WordWidth(text.substr(i, j - i), px, bold);
      // Word wrap keeps at least one word per line.
      if (line.endWord > line.firstWord && pen + ww > w + 0.5f) {
        lines.push_back(line);
        line = {words.size(), words.size(), 0};
        pen = 0;
      }
      words.push_back({i, j, pen});
      line.endWord = words.size();
      // Set only when a word is added, so trailing spaces move the pen but don't widen the line or
      // shift its alignment.
      line.width = pen + ww;
      pen += ww;
    }
    if (j >= text.size()) break;
    if (text[j] == '\n') {
      lines.push_back(line);
      line = {words.size(), words.size(), 0};
      pen = 0;
    } else if (line.endWord > line.firstWord || pen > 0) {
      pen += space;  // spaces inside a line; a line starts at its first word
    }
    i = j + 1;
  }
  // Pushed even when blank, so there is at least one line and BlockHeight's lineCount - 1 can't
  // wrap below zero.
  lines.push_back(line);
}

float BlockHeight(GlyphSource& g, int px, bool bold, size_t lineCount) {
  FontMetrics fm = g.Metrics(px, bold);
  float lineH = fm.lineSkip > 0 ? fm.lineSkip : static_cast<float>(px);
  return lineH * static_cast<float>(lineCount - 1) + (fm.ascent - fm.descent);
}

// The width test catches a single word wider than the rectangle, which wrapping leaves whole.
bool Fits(GlyphSource& g, std::string_view text, int px, bool bold, float w, float h) {
  thread_local std::vector<Word> words;
  thread_local std::vector<Line> lines;
  BreakLines(g, text, px, bold, w, words, lines);
  for (const Line& l : lines)
    if (l.width > w + 0.5f) return false;
  return BlockHeight(g, px, bold, lines.size()) <= h + 0.5f;
}

}  // namespace

int TextLayout::FittingSize(GlyphSource& glyphs, std::string_view text, int pixelSize, bool bold, float w, float h,
                            int minPixelSize) {
  int px = pixelSize;
  // Rounding down makes each try at least one pixel smaller, as in 20, 18, 16, 14. The minimum is
  // returned even if the text still overflows there, and a minimum of 0 turns shrinking off.
  while (px > minPixelSize && minPixelSize > 0 && !Fits(glyphs, text, px, bold, w, h))
    px = std::max(minPixelSize, static_cast<int>(std::floor(static_cast<float>(px) * 0.92f)));
  return px;
}

// Appends to `out` without clearing it.
void TextLayout::Layout(GlyphSource& glyphs, std::string_view text, int pixelSize, bool bold,
                        TextAnchor alignment, float x, float y, float w, float h, std::vector<GlyphQuad>& out,
                        int minPixelSize) {
  if (pixelSize <= 0 || text.empty()) return;
  pixelSize = FittingSize(glyphs, text, pixelSize, bold, w, h, minPixelSize);
  thread_local std::vector<Word> words;
  thread_local std::vector<Line> lines;
  BreakLines(glyphs, text, pixelSize, bold, w, words, lines);

  FontMetrics fm = glyphs.Metrics(pixelSize, bold);
  float lineH = fm.lineSkip > 0 ? fm.lineSkip : static_cast<float>(pixelSize);
  float blockH = BlockHeight(glyphs, pixelSize, bold, lines.size());
  // The anchor's value is read as a 3 x 3 grid, row by row from the top left: 5 gives column 2,
  // row 1, the middle right.
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top = row == 0 ? y + h : row == 1 ? y + (h + blockH) * 0.5f : y + blockH;
  const TexturePtr& atlas = glyphs.atlas();
  for (const Line& line : lines) {
    float start = col == 0 ? x : col == 1 ? x + (w - line.width) * 0.5f : x + w - line.width;
    start = std::round(start);
    float lineTop = std::round(top);
    for (size_t k = line.firstWord; k < line.endWord; ++k) {
      const Word& word = words[k];
      const GlyphInfo* gi = glyphs.Word(text.substr(word.begin, word.end - word.begin), pixelSize, bold);
      if (!gi || gi->w <= 0 || gi->h <= 0) continue;
      // After the word is in: placing it may have grown the atlas.
      float tw = atlas ? static_cast<float>(atlas->width) : 1.0f, th = atlas ? static_cast<float>(atlas->height) : 1.0f;
      float pen = std::round(start + word.x);
      out.push_back({pen, lineTop - static_cast<float>(gi->h), static_cast<float>(gi->w), static_cast<float>(gi->h),
                     gi->x / tw, gi->y / th, (gi->x + gi->w) / tw, (gi->y + gi->h) / th});
    }
    // `top` stays unrounded so that errors don't add up: from 100 with a line height of 18.4, the
    // lines start at 100, 82 and 63.
    top -= lineH;
  }
}

}  // namespace kw::engine
