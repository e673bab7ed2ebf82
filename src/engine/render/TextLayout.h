#pragma once
// Lays a string out in a rectangle: lines broken at '\n' and, when a word would pass
// the right edge, before that word; aligned by TextAnchor. A text that does not fit its
// rectangle (a longer translation, a larger text size) is set smaller until it does,
// down to `minPixelSize`. Output is one quad per shaped word in window pixels (origin
// bottom left) with atlas texture coordinates.
#include <string_view>
#include <vector>

#include "engine/render/GlyphSource.h"
#include "engine/ui/Widgets.h"

namespace kw::engine {

struct GlyphQuad {
  float x, y, w, h;        // pixels, bottom-left corner
  float u0, v0, u1, v1;    // v0: top edge
};

class TextLayout {
 public:
  // Appends the quads of `text` laid out in the rectangle (x, y, w, h) to `out`.
  static void Layout(GlyphSource& glyphs, std::string_view text, int pixelSize, bool bold, TextAnchor alignment,
                     float x, float y, float w, float h, std::vector<GlyphQuad>& out, int minPixelSize = 0);
  // The pixel size at which `text` fits (w, h): `pixelSize`, or smaller down to `minPixelSize`.
  static int FittingSize(GlyphSource& glyphs, std::string_view text, int pixelSize, bool bold, float w, float h,
                         int minPixelSize);
  // Decodes one UTF-8 character at `i` and moves past it; malformed bytes read as U+FFFD.
  static char32_t NextCodepoint(std::string_view s, size_t& i);
};

}  // namespace kw::engine
