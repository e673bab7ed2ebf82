// The largest free rectangle of an area with panels and controls over it: the part
// of the screen the level's views are composed in.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/cameras/ClearView.h"

namespace kw::test {
namespace {

using engine::Rect;

struct Case {
  const char* what;
  std::vector<Rect> covers;
  Rect want;
};

TEST(ClearViewTest, FindsTheLargestRectangleNothingCovers) {
  const Rect area{0, 0, 100, 60};
  const Case cases[] = {
      {"nothing over it", {}, {0, 0, 100, 60}},
      {"a corner taken", {{80, 40, 20, 20}}, {0, 0, 80, 60}},
      {"a cover reaching past the edge is cut to it", {{-10, 50, 120, 30}}, {0, 0, 100, 50}},
      // A HUD: panels top right, steering at the bottom left, pedals at the bottom
      // right: between the controls, up to the panels.
      {"between the controls", {{60, 45, 40, 15}, {0, 0, 25, 25}, {75, 0, 25, 20}}, {25, 0, 50, 45}},
      {"a band wins when it is larger", {{0, 0, 20, 10}, {30, 0, 20, 10}, {60, 0, 40, 10}}, {0, 10, 100, 50}},
      {"all covered", {{-1, -1, 102, 62}}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rect r = game::ClearView::Largest(area, c.covers);
    EXPECT_FLOAT_EQ(r.w * r.h, c.want.w * c.want.h);
    if (c.want.w > 0) {
      EXPECT_FLOAT_EQ(r.x, c.want.x);
      EXPECT_FLOAT_EQ(r.y, c.want.y);
      EXPECT_FLOAT_EQ(r.w, c.want.w);
      EXPECT_FLOAT_EQ(r.h, c.want.h);
    }
    for (const Rect& k : c.covers)
      if (r.w > 0 && r.h > 0)
        EXPECT_FALSE(r.x < k.x + k.w && k.x < r.x + r.w && r.y < k.y + k.h && k.y < r.y + r.h) << "overlaps a cover";
  }
}

}  // namespace
}  // namespace kw::test
