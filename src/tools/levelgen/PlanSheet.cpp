/*
 * Rasterises level layouts into one RGB image in memory and writes it as a PNG. WritePlanSheet
 * gives each layout a square tile; Draw fits a View to what the layout contains and paints its
 * parts as filled rectangles through FillRect. Nothing is blended, so the order of the calls in
 * Draw decides what stays visible: the ground first, then zones, obstacles and props, and the
 * spawn and label last. Every pixel goes through Canvas::Put, which drops those outside the image.
 */
#include "tools/levelgen/PlanSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The writer itself is compiled once, with the desktop screenshots (kw_engine_desktop).
#include <stb_image_write.h>

namespace kw::tools {

namespace lv = content::levels;
using engine::Color;

namespace {

// Columns times rows must stay equal to kPlansPerSheet (12): WritePlanSheet draws up to that many
// tiles, and a tile below the last row would be dropped by Put without a word.
constexpr int kTile = 320, kCols = 4, kRows = 3;

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  // Three bytes a pixel, all starting at 20, so tiles without a layout stay nearly black.
  Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 3), 20) {}
  void Put(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[static_cast<size_t>((y * w + x) * 3)];
    p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
    p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
    p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
  }
};

// One tile: layout units to pixels, +z up the picture.
struct View {
  // ox, oy is the tile's top left pixel; cx, cz is the layout point shown at the tile's middle;
  // scale is pixels per layout unit.
  int ox, oy;
  float cx, cz, scale;
  void ToPixel(float x, float z, float& px, float& py) const {
    px = static_cast<float>(ox) + kTile * 0.5f + (x - cx) * scale;
    py = static_cast<float>(oy) + kTile * 0.5f - (z - cz) * scale;
  }
};

// Works backwards from pixels: each pixel centre near the rectangle is taken to layout units,
// turned into the rectangle's own axes and tested there, so any yaw fills without holes. The loops
// are cut to the tile, which keeps a large ground from running into the neighbours.
void FillRect(Canvas& c, const View& v, float x, float z, float yawDeg, float sx, float sz, Color col) {
  float yaw = yawDeg * 3.14159265f / 180.0f;
  float cs = std::cos(yaw), sn = std::sin(yaw);
  // At least 1.2 pixels across, wider than the spacing of pixel centres, so a thin wall still
  // shows as an unbroken line at small scales.
  float hx = std::max(sx * 0.5f, 0.6f / v.scale), hz = std::max(sz * 0.5f, 0.6f / v.scale);
  // The half diagonal bounds the rectangle at any yaw. The picture's y runs down while z runs up,
  // hence z + r for the top row.
  float r = std::sqrt(hx * hx + hz * hz);
  float px0, py0, px1, py1;
  v.ToPixel(x - r, z + r, px0, py0);
  v.ToPixel(x + r, z - r, px1, py1);
  for (int py = std::max(static_cast<int>(py0), v.oy); py <= std::min(static_cast<int>(py1) + 1, v.oy + kTile - 1); ++py)
    for (int px = std::max(static_cast<int>(px0), v.ox); px <= std::min(static_cast<int>(px1) + 1, v.ox + kTile - 1); ++px) {
      float wx = v.cx + (static_cast<float>(px) + 0.5f - static_cast<float>(v.ox) - kTile * 0.5f) / v.scale;
      float wz = v.cz - (static_cast<float>(py) + 0.5f - static_cast<float>(v.oy) - kTile * 0.5f) / v.scale;
      float dx = wx - x, dz = wz - z;
      float lx = dx * cs - dz * sn, lz = dx * sn + dz * cs;  // into the rectangle's axes
      if (std::fabs(lx) <= hx && std::fabs(lz) <= hz) c.Put(px, py, col);
    }
}

// Digits 3 x 5, for the tile labels.
void Digits(Canvas& c, int x, int y, int n) {
  // Each string is five rows of three cells, top row first. A cell is drawn as 3 x 3 pixels, so a
  // digit is 9 wide and the step of 12 leaves a gap of 3. n must not be negative, as a minus sign
  // has no entry here.
  static const char* const kFont[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                        "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                        "111101111101111", "111101111001111"};
  std::string s = std::to_string(n);
  for (size_t i = 0; i < s.size(); ++i)
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 3; ++k)
        if (kFont[s[i] - '0'][r * 3 + k] == '1')
          for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) c.Put(x + static_cast<int>(i) * 12 + k * 3 + a, y + r * 3 + b, {1, 1, 1, 1});
}

Color TagColor(const std::string& tag) {
  if (tag == "cars") return {0.35f, 0.55f, 0.95f, 1};
  if (tag == "crash") return {0.85f, 0.85f, 0.8f, 1};
  if (tag == "hurdl") return {1.0f, 0.85f, 0.1f, 1};
  if (tag == "ray") return {0.95f, 0.2f, 0.9f, 1};
  if (tag == lv::kUntagged) return {0.55f, 0.55f, 0.55f, 1};  // kerb
  return {1.0f, 0.45f, 0.1f, 1};  // Barrier
}

void Draw(Canvas& c, const lv::LevelLayout& l, int ox, int oy) {
  // Frame the course: everything placed, with a margin.
  float x0 = l.spawn.pos.x, x1 = x0, z0 = l.spawn.pos.z, z1 = z0;
  // Half the longer side is taken both ways whatever the yaw: an estimate that serves the framing
  // only.
  auto grow = [&](const lv::Pose& p, engine::Vector3 s) {
    float r = std::max(s.x, s.z) * 0.5f;
    x0 = std::min(x0, p.pos.x - r), x1 = std::max(x1, p.pos.x + r);
    z0 = std::min(z0, p.pos.z - r), z1 = std::max(z1, p.pos.z + r);
  };
  grow(l.finish.pose, l.finish.size);
  for (auto& o : l.obstacles) grow(o.pose, o.size);
  for (auto& z : l.failZones) grow(z.pose, z.size);
  View v{ox, oy, (x0 + x1) * 0.5f, (z0 + z1) * 0.5f, 0};
  // 24 pixels of the tile are kept as margin, so a course 148 units long gets 296 / 148 = 2 pixels
  // a unit. The floor of 20 units limits the enlargement of tiny courses to 14.8 and keeps the
  // divisor above zero.
  v.scale = (kTile - 24) / std::max({x1 - x0, z1 - z0, 20.0f});
  for (int y = oy; y < oy + kTile; ++y)
    for (int x = ox; x < ox + kTile; ++x) c.Put(x, y, l.theme.surroundings);
  FillRect(c, v, 0, 0, 0, l.theme.groundSize.x, l.theme.groundSize.y, l.theme.ground);
  for (auto& z : l.failZones) FillRect(c, v, z.pose.pos.x, z.pose.pos.z, z.pose.rot.y, z.size.x, z.size.z, {0.1f, 0.3f, 0.8f, 1});
  for (auto& t : l.throwers) FillRect(c, v, t.zone.pose.pos.x, t.zone.pose.pos.z, t.zone.pose.rot.y, t.zone.size.x, t.zone.size.z, {0.5f, 0.2f, 0.7f, 1});
  for (auto& k : l.checkpoints) FillRect(c, v, k.zone.pose.pos.x, k.zone.pose.pos.z, k.zone.pose.rot.y, k.zone.size.x, k.zone.size.z, {0.9f, 0.9f, 0.5f, 1});
  for (auto& s : l.switches) {
    FillRect(c, v, s.zone.pose.pos.x, s.zone.pose.pos.z, s.zone.pose.rot.y, s.zone.size.x, s.zone.size.z, {0.3f, 0.9f, 0.9f, 1});
    FillRect(c, v, s.linked.pose.pos.x, s.linked.pose.pos.z, s.linked.pose.rot.y, s.linked.size.x, s.linked.size.z, {0.3f, 0.7f, 0.7f, 1});
  }
  FillRect(c, v, l.finish.pose.pos.x, l.finish.pose.pos.z, l.finish.pose.rot.y, l.finish.size.x, l.finish.size.z, {0.2f, 0.85f, 0.3f, 1});
  // An obstacle without a tag of its own takes the default of its kind before the colour is
  // chosen.
  for (auto& o : l.obstacles)
    FillRect(c, v, o.pose.pos.x, o.pose.pos.z, o.pose.rot.y, o.size.x, o.size.z, TagColor(o.tag.empty() ? lv::DefaultTag(o.kind) : o.tag));
  for (auto& p : l.props) {
    if (p.mathScript) {
      // The slider's whole sweep along world x.
      float m = p.mathScript->magnitude / lv::kLayoutScale;
      // With m = 10 and a width of 2 the bar is centred on x = 5 and 12 wide, from -1 to 11: the
      // slider's body at both ends of its travel.
      FillRect(c, v, m * 0.5f, 0, 0, m + p.size.x, p.size.z, {0.9f, 0.3f, 0.3f, 1});
      continue;
    }
    bool moving = p.rotateItAll || p.upDownMovements || p.rotattionScript;
    Color col = moving ? Color{0.95f, 0.2f, 0.9f, 1} : Color{0.6f, 0.55f, 0.45f, 1};
    // Comes after the choice by movement and overrides it: a prop that is not solid is grey even
    // when it moves.
    if (!p.solid) col = {0.4f, 0.4f, 0.4f, 1};
    FillRect(c, v, p.pose.pos.x, p.pose.pos.z, p.pose.rot.y, p.size.x, p.size.z, col);
  }
  // Spawn: the vehicle's outline and a mark at its nose.
  float yaw = l.spawn.rot.y * 3.14159265f / 180.0f;
  // One outline size, in layout units, serves all vehicles.
  FillRect(c, v, l.spawn.pos.x, l.spawn.pos.z, l.spawn.rot.y, 5.4f, 12.6f, {1, 1, 1, 1});
  FillRect(c, v, l.spawn.pos.x + std::sin(yaw) * 6, l.spawn.pos.z + std::cos(yaw) * 6, l.spawn.rot.y, 3, 2, {0.9f, 0.1f, 0.1f, 1});
  Digits(c, ox + 4, oy + 4, l.index);
}

}  // namespace

// The pointers must not be null. Layouts beyond kPlansPerSheet are left out, so the caller does
// the paging. Tiles fill row by row: layout 5 goes to column 1 of row 1.
bool WritePlanSheet(const std::vector<const lv::LevelLayout*>& layouts, const std::string& path) {
  Canvas c(kTile * kCols, kTile * kRows);
  for (size_t i = 0; i < layouts.size() && i < kPlansPerSheet; ++i)
    Draw(c, *layouts[i], static_cast<int>(i % kCols) * kTile, static_cast<int>(i / kCols) * kTile);
  // Tile borders.
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (x % kTile == 0 || y % kTile == 0) c.Put(x, y, {0, 0, 0, 1});
  return stbi_write_png(path.c_str(), c.w, c.h, 3, c.px.data(), c.w * 3) != 0;
}

}  // namespace kw::tools
