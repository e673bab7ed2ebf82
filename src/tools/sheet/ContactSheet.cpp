/*
 * Builds a captioned grid of thumbnails in memory and moves RGBA images to and from PNG files
 * through the stb libraries. LoadPng fills the images that ComposeSheet scales and copies into one
 * large buffer, and SavePng writes such a buffer out. Pixels are four bytes each in tightly packed
 * rows, an assumption shared by the resizing, copying and drawing code.
 */
#include "tools/sheet/ContactSheet.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>
#include <stb_easy_font.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace kw::tools {

namespace {

constexpr int kPad = 12;
constexpr int kCaptionHeight = 30;
constexpr int kFontScale = 2;  // the bitmap font's 7-pixel letters, doubled
constexpr uint8_t kBackground[4] = {24, 28, 36, 255};

// Fills columns x0 to x1 and rows y0 to y1, the end values excluded. Clipping to the image first
// means a box partly or wholly outside writes nothing beyond the buffer.
void FillRect(SheetImage& img, int x0, int y0, int x1, int y1, const uint8_t* colour) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, img.width);
  y1 = std::min(y1, img.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) std::copy(colour, colour + 4, &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4]);
}

// The caption in a small bitmap font: the font hands out quads, each filled as a box.
void Caption(SheetImage& img, int x, int y, int maxWidth, const std::string& text) {
  // Characters are dropped from the end until the doubled text fits: with a maxWidth of 320 the
  // font's own width may be at most 160.
  std::string shown = text;
  while (!shown.empty() && stb_easy_font_width(const_cast<char*>(shown.c_str())) * kFontScale > maxWidth) shown.pop_back();
  // Being static, the buffer stays off the stack but is shared by all calls, so captions must not
  // be drawn from two threads at once.
  static char buffer[99999];
  const int quads = stb_easy_font_print(0, 0, const_cast<char*>(shown.c_str()), nullptr, buffer, sizeof(buffer));
  const uint8_t white[4] = {235, 238, 242, 255};
  const float* v = reinterpret_cast<const float*>(buffer);
  for (int q = 0; q < quads; ++q, v += 16) {  // four vertices of x, y, z and a packed colour
    // A vertex takes 16 bytes, or four floats, so v[0] and v[8] belong to the first and third
    // vertices, which are opposite corners of the box.
    const int qx0 = static_cast<int>(v[0]), qy0 = static_cast<int>(v[1]);
    const int qx1 = static_cast<int>(v[8]), qy1 = static_cast<int>(v[9]);
    FillRect(img, x + qx0 * kFontScale, y + qy0 * kFontScale, x + qx1 * kFontScale, y + qy1 * kFontScale, white);
  }
}

}  // namespace

SheetImage ComposeSheet(const std::vector<SheetEntry>& entries, int columns, int thumbWidth) {
  columns = std::max(1, columns);
  thumbWidth = std::max(16, thumbWidth);
  // The tallest scaled image sets the height of all cells; 1920x1080 at a width of 320 gives 180.
  int thumbHeight = 0;
  for (const SheetEntry& e : entries)
    if (e.image.width > 0)
      thumbHeight = std::max(thumbHeight, static_cast<int>(std::lround(static_cast<double>(e.image.height) * thumbWidth /
                                                                       e.image.width)));
  // Rounds up, so 7 entries in 6 columns take (7 + 5) / 6 = 2 rows.
  const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
  const int cellW = thumbWidth + kPad, cellH = thumbHeight + kCaptionHeight + kPad;
  SheetImage sheet;
  // The extra kPad is the left margin, as each cell carries its own gap on the right: 6 columns of
  // 320 give 12 + 6 * 332 = 2004.
  sheet.width = kPad + columns * cellW;
  sheet.height = kPad + std::max(rows, 1) * cellH;
  sheet.rgba.resize(static_cast<size_t>(sheet.width) * sheet.height * 4);
  FillRect(sheet, 0, 0, sheet.width, sheet.height, kBackground);
  for (size_t i = 0; i < entries.size(); ++i) {
    const SheetEntry& e = entries[i];
    // Entries fill row by row: with 6 columns, index 7 lands in column 1 of row 1.
    const int x = kPad + static_cast<int>(i % columns) * cellW, y = kPad + static_cast<int>(i / columns) * cellH;
    if (e.image.width > 0 && e.image.height > 0) {
      const int h = static_cast<int>(std::lround(static_cast<double>(e.image.height) * thumbWidth / e.image.width));
      std::vector<uint8_t> thumb(static_cast<size_t>(thumbWidth) * h * 4);
      // The zero strides tell the resizer that rows are tightly packed.
      stbir_resize_uint8(e.image.rgba.data(), e.image.width, e.image.height, 0, thumb.data(), thumbWidth, h, 0, 4);
      for (int row = 0; row < h && y + row < sheet.height; ++row)
        std::copy(&thumb[static_cast<size_t>(row) * thumbWidth * 4], &thumb[static_cast<size_t>(row + 1) * thumbWidth * 4],
                  &sheet.rgba[(static_cast<size_t>(y + row) * sheet.width + x) * 4]);
    }
    // Placed below the common thumbHeight, so captions line up across a row even under shorter
    // images, and an entry without pixels still gets its name.
    Caption(sheet, x + 2, y + thumbHeight + 8, thumbWidth, e.caption);
  }
  return sheet;
}

bool LoadPng(const std::string& path, SheetImage& out, std::string& error) {
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count and
  // is not used.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    error = "cannot read the PNG " + path + ": " + stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  // Copied into the vector so that stb's buffer can be freed right after.
  out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool SavePng(const std::string& path, const SheetImage& image, std::string& error) {
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write the PNG " + path;
    return false;
  }
  return true;
}

}  // namespace kw::tools
