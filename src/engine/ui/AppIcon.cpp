/*
 * Builds the application icon as straight-alpha RGBA bytes at a requested size. Compose paints two
 * atlas cells through Cell, tints them and layers them into one premultiplied image; Render keeps
 * that image after its first call and resamples it, dividing the alpha back out at the end.
 */
#include "engine/ui/AppIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/IconAtlas.h"

namespace kw::engine {

namespace {


// Premultiplied RGBA in 0..1, so averaging and filtering do not bleed colour from
// transparent texels into the edge.
using Pixel = std::array<float, 4>;

std::vector<Pixel> Cell(const char* name) {
  // Painted alone: the window's icon must not wait for the whole atlas.
  std::vector<uint8_t> rgba = IconAtlas::PaintOne(name);
  std::vector<Pixel> out(static_cast<size_t>(IconAtlas::kCell) * IconAtlas::kCell, Pixel{});
  // An unknown name yields no bytes, so the second bound ends the loop at once and the cell stays
  // transparent.
  for (size_t i = 0; i < out.size() && i * 4 + 3 < rgba.size(); ++i) {
    const uint8_t* p = &rgba[i * 4];
    float a = p[3] / 255.0f;
    out[i] = {p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
  }
  return out;
}

// The composed icon at the atlas's own cell size.
std::vector<Pixel> Compose() {
  constexpr int n = IconAtlas::kCell;
  const Pixel amber{0.96f, 0.68f, 0.13f, 1}, slate{0.16f, 0.2f, 0.27f, 1};
  std::vector<Pixel> tile = Cell("rounded_panel"), wheel = Cell("steering_wheel");
  std::vector<Pixel> out(tile.size());
  // The wheel at 78 % of the tile, centred, sampled from its cell.
  constexpr float kWheel = 0.78f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      size_t i = static_cast<size_t>(y) * n + x;
      float ta = tile[i][3];
      Pixel c{amber[0] * ta, amber[1] * ta, amber[2] * ta, ta};
      // Maps the pixel centre back into the wheel's cell. With 128 texels, x = 64 gives u = 0.505,
      // texel 64, while x = 0 gives -0.136, outside the wheel, so only the tile shows there.
      float u = ((static_cast<float>(x) + 0.5f) / n - 0.5f) / kWheel + 0.5f;
      float v = ((static_cast<float>(y) + 0.5f) / n - 0.5f) / kWheel + 0.5f;
      if (u >= 0 && u < 1 && v >= 0 && v < 1) {
        float wa = wheel[static_cast<size_t>(v * n) * n + static_cast<size_t>(u * n)][3];
        // Only the wheel's alpha is read; slate supplies the colour. The tile is already
        // premultiplied, so it is scaled by 1 - wa alone.
        for (int k = 0; k < 3; ++k) c[static_cast<size_t>(k)] = slate[static_cast<size_t>(k)] * wa + c[static_cast<size_t>(k)] * (1 - wa);
        c[3] = wa + c[3] * (1 - wa);
      }
      out[i] = c;
    }
  return out;
}

}  // namespace

const std::vector<int>& AppIcon::Sizes() {
  static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

std::vector<uint8_t> AppIcon::Render(int size) {
  constexpr int n = IconAtlas::kCell;
  static const std::vector<Pixel> base = Compose();
  std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
  const float scale = static_cast<float>(n) / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Pixel sum{};
      if (scale >= 1) {
        // Down: the average of the source texels under this pixel.
        int x0 = static_cast<int>(x * scale), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * scale));
        // Each range starts where the previous one ended, so no texel is skipped or counted twice:
        // 128 down to 48 gives rows 0-1, 2-4, 5-7.
        int y0 = static_cast<int>(y * scale), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * scale));
        for (int sy = y0; sy < y1; ++sy)
          for (int sx = x0; sx < x1; ++sx)
            for (size_t k = 0; k < 4; ++k) sum[k] += base[static_cast<size_t>(sy) * n + sx][k];
        float count = static_cast<float>((x1 - x0) * (y1 - y0));
        for (float& s : sum) s /= count;
      } else {
        // Up: bilinear between the four nearest texels.
        float fx = std::clamp((x + 0.5f) * scale - 0.5f, 0.0f, n - 1.0f);
        float fy = std::clamp((y + 0.5f) * scale - 0.5f, 0.0f, n - 1.0f);
        // Stopping at n - 2 keeps ix + 1 inside the image; at fx = 127, ix is 126 and ax is 1,
        // which picks the last texel.
        int ix = std::min(static_cast<int>(fx), n - 2), iy = std::min(static_cast<int>(fy), n - 2);
        float ax = fx - ix, ay = fy - iy;
        for (size_t k = 0; k < 4; ++k) {
          auto at = [&](int px, int py) { return base[static_cast<size_t>(py) * n + px][k]; };
          sum[k] = (at(ix, iy) * (1 - ax) + at(ix + 1, iy) * ax) * (1 - ay) +
                   (at(ix, iy + 1) * (1 - ax) + at(ix + 1, iy + 1) * ax) * ay;
        }
      }
      uint8_t* p = &out[(static_cast<size_t>(y) * size + x) * 4];
      float a = sum[3];
      // Back to straight alpha; a fully transparent pixel becomes black instead of dividing by
      // zero.
      for (size_t k = 0; k < 3; ++k)
        p[k] = static_cast<uint8_t>(std::lround(std::clamp(a > 0 ? sum[k] / a : 0.0f, 0.0f, 1.0f) * 255.0f));
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
  return out;
}

}  // namespace kw::engine
