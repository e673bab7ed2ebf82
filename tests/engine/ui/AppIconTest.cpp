// The application icon at the icon theme's sizes: a rounded amber tile with the dark
// steering wheel, transparent round the rounded corners at every size.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/AppIcon.h"

namespace kw::test {
namespace {

using engine::AppIcon;

struct Rgba {
  int r, g, b, a;
};

Rgba At(const std::vector<uint8_t>& px, int size, float fx, float fy) {
  int x = std::min(size - 1, static_cast<int>(fx * static_cast<float>(size)));
  int y = std::min(size - 1, static_cast<int>(fy * static_cast<float>(size)));
  const uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(AppIconTest, EverySizeShowsTheWheelOnTheAmberTileWithClearCorners) {
  for (int size : AppIcon::Sizes()) {
    auto px = AppIcon::Render(size);
    ASSERT_EQ(px.size(), static_cast<size_t>(size) * size * 4) << size;
    Rgba corner = At(px, size, 0.0f, 0.0f), edge = At(px, size, 0.5f, 0.07f), hub = At(px, size, 0.5f, 0.5f);
    EXPECT_LT(corner.a, 40) << size << ": the rounded corner is see-through";
    // Amber (0.96, 0.68, 0.13) between the wheel and the tile's edge.
    EXPECT_GT(edge.a, 200) << size;
    EXPECT_NEAR(edge.r, 245, 30) << size;
    EXPECT_NEAR(edge.g, 173, 30) << size;
    EXPECT_LT(edge.b, 90) << size;
    // The wheel's hub in dark slate.
    EXPECT_GT(hub.a, 200) << size;
    EXPECT_LT(hub.r + hub.g + hub.b, 300) << size;
  }
}

}  // namespace
}  // namespace kw::test
