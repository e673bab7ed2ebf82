#pragma once
// Where text gets its glyphs: a backend rasterises a font (SDL_ttf on the desktop) into
// one atlas texture and answers metrics. Text layout and the renderers use only this.
// Text is laid out a word at a time: a word is shaped as a whole (kerning, ligatures,
// marks that combine), so it is one cell of the atlas.
#include <string_view>

#include "engine/render/Texture.h"

namespace kw::engine {

struct GlyphInfo {
  int x = 0, y = 0, w = 0, h = 0;  // cell in the atlas, texels; the cell's top is the line top
  float advance = 0;               // pen movement, pixels
};

struct FontMetrics {
  float ascent = 0, descent = 0, lineSkip = 0;  // pixels; descent is negative
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // The glyph of `codepoint` at `pixelSize`; null when the font has none.
  virtual const GlyphInfo* Glyph(char32_t codepoint, int pixelSize, bool bold) = 0;
  virtual FontMetrics Metrics(int pixelSize, bool bold) = 0;
  // A shaped run of text without spaces or line breaks, as one cell; null when it
  // cannot be drawn. `advance` is its width.
  virtual const GlyphInfo* Word(std::string_view utf8, int pixelSize, bool bold) = 0;
  // The width `Word` would have, without drawing it into the atlas.
  virtual float WordWidth(std::string_view utf8, int pixelSize, bool bold) = 0;
  virtual const TexturePtr& atlas() const = 0;
  // Bumped when the atlas was cleared (it filled up): glyphs handed out before are void.
  virtual int generation() const = 0;
};

}  // namespace kw::engine
