/*
 * Composes a sheet from single-coloured shots, checks its size and sampled pixels, then saves it
 * as a PNG and loads it back to compare the bytes. Each shot fills a different colour channel, so
 * the centre pixel of a cell tells which shot landed there.
 */
#include "tools/sheet/ContactSheet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/Shell.h"

namespace {

using kw::tools::SheetEntry;
using kw::tools::SheetImage;

SheetImage Plain(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  SheetImage img{w, h, {}};
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {r, g, b, 255});
  return img;
}

const uint8_t* Pixel(const SheetImage& img, int x, int y) { return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4]; }

// Three shots two to a row: each scaled to the thumbnail width in its own cell, in the
// order given, with its caption under it; and the sheet survives a trip through a file.
TEST(ContactSheetTest, ShotsLandInOrderAsCaptionedThumbnails) {
  std::vector<SheetEntry> entries = {{"red", Plain(200, 100, 255, 0, 0)},
                                     {"green", Plain(400, 200, 0, 255, 0)},
                                     {"blue", Plain(100, 50, 0, 0, 255)}};
  SheetImage sheet = kw::tools::ComposeSheet(entries, 2, 80);
  ASSERT_EQ(sheet.width, 12 + 2 * (80 + 12));
  // Three shots at two to a row need two rows. Each shot is 2:1, so it shrinks to 80 x 40; 30 rows
  // of caption and a gap of 12 follow, which gives 12 + 2 * 82 = 176.
  ASSERT_EQ(sheet.height, 12 + 2 * (40 + 30 + 12));
  const int cells[3][2] = {{12, 12}, {12 + 92, 12}, {12, 12 + 82}};
  for (int i = 0; i < 3; ++i) {
    const uint8_t* centre = Pixel(sheet, cells[i][0] + 40, cells[i][1] + 20);
    EXPECT_EQ(centre[0], i == 0 ? 255 : 0) << entries[i].caption;
    EXPECT_EQ(centre[1], i == 1 ? 255 : 0) << entries[i].caption;
    EXPECT_EQ(centre[2], i == 2 ? 255 : 0) << entries[i].caption;
    // Bright pixels are counted only in the 30 rows below the thumbnail, so the red shot cannot
    // pass for its own caption.
    int lit = 0;
    for (int y = cells[i][1] + 40; y < cells[i][1] + 70; ++y)
      for (int x = cells[i][0]; x < cells[i][0] + 80; ++x) lit += Pixel(sheet, x, y)[0] > 200;
    EXPECT_GT(lit, 20) << "no caption under " << entries[i].caption;
  }
  auto path = kw::test::ProcessTempPath("kw-contact-sheet-test.png");
  std::string error;
  ASSERT_TRUE(kw::tools::SavePng(path.string(), sheet, error)) << error;
  SheetImage back;
  ASSERT_TRUE(kw::tools::LoadPng(path.string(), back, error)) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(back.rgba, sheet.rgba);
  // The file has been removed by now, so loading must fail and the error must name the path.
  EXPECT_FALSE(kw::tools::LoadPng(path.string(), back, error));
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
}

}  // namespace
