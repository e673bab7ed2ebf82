#include "engine/render/TextLayout.h"

#include <cmath>

namespace kw::engine {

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

struct Line {
  size_t begin, end;  // byte range in the text
  float width;
};

float Advance(GlyphSource& g, char32_t cp, int px, bool bold) {
  const GlyphInfo* gi = g.Glyph(cp, px, bold);
  return gi ? gi->advance : 0.0f;
}

}  // namespace

void TextLayout::Layout(GlyphSource& glyphs, std::string_view text, int pixelSize, bool bold,
                        TextAnchor alignment, float x, float y, float w, float h, std::vector<GlyphQuad>& out) {
  if (pixelSize <= 0 || text.empty()) return;
  // Break into lines. Word wrap keeps at least one word per line.
  thread_local std::vector<Line> lines;
  lines.clear();
  size_t lineBegin = 0, i = 0, lastSpace = std::string_view::npos;
  float width = 0, widthAtSpace = 0;
  while (i < text.size()) {
    size_t at = i;
    char32_t cp = NextCodepoint(text, i);
    if (cp == U'\n') {
      lines.push_back({lineBegin, at, width});
      lineBegin = i;
      width = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    float adv = Advance(glyphs, cp, pixelSize, bold);
    if (cp == U' ') {
      lastSpace = at;
      widthAtSpace = width;
    } else if (width + adv > w + 0.5f && lastSpace != std::string_view::npos && lastSpace > lineBegin) {
      lines.push_back({lineBegin, lastSpace, widthAtSpace});
      lineBegin = lastSpace + 1;
      // Re-measure what follows the break up to here.
      width = 0;
      for (size_t k = lineBegin; k < at;) width += Advance(glyphs, NextCodepoint(text, k), pixelSize, bold);
      lastSpace = std::string_view::npos;
    }
    width += adv;
  }
  lines.push_back({lineBegin, text.size(), width});

  FontMetrics fm = glyphs.Metrics(pixelSize, bold);
  float lineH = fm.lineSkip > 0 ? fm.lineSkip : static_cast<float>(pixelSize);
  float cellH = fm.ascent - fm.descent;
  float blockH = lineH * static_cast<float>(lines.size() - 1) + cellH;
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top = row == 0 ? y + h : row == 1 ? y + (h + blockH) * 0.5f : y + blockH;
  const TexturePtr& atlas = glyphs.atlas();
  float tw = atlas ? static_cast<float>(atlas->width) : 1.0f, th = atlas ? static_cast<float>(atlas->height) : 1.0f;
  for (const Line& line : lines) {
    float pen = col == 0 ? x : col == 1 ? x + (w - line.width) * 0.5f : x + w - line.width;
    pen = std::round(pen);
    float lineTop = std::round(top);
    for (size_t k = line.begin; k < line.end;) {
      const GlyphInfo* gi = glyphs.Glyph(NextCodepoint(text, k), pixelSize, bold);
      if (!gi) continue;
      if (gi->w > 0 && gi->h > 0) {
        out.push_back({pen, lineTop - static_cast<float>(gi->h), static_cast<float>(gi->w),
                       static_cast<float>(gi->h), gi->x / tw, gi->y / th, (gi->x + gi->w) / tw,
                       (gi->y + gi->h) / th});
      }
      pen += gi->advance;
    }
    top -= lineH;
  }
}

}  // namespace kw::engine
