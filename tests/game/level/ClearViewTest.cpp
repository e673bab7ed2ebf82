// The largest free rectangle of an area with panels and controls over it: the part
// of the screen the level's views are composed in; and where on its edge the finish
// cue's plate goes, clear of the vehicle and the way ahead.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/cameras/ClearView.h"
#include "game/level/cameras/FinishCue.h"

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
      if (r.w > 0 && r.h > 0) {
        EXPECT_FALSE(r.x < k.x + k.w && k.x < r.x + r.w && r.y < k.y + k.h && k.y < r.y + r.h) << "overlaps a cover";
      }
  }
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ClearViewTest, TheCuePlateSitsOnTheEdgeNearestItsWayAndClearOfWhatItKeepsOff) {
  const Rect area{0, 0, 1000, 600};
  const engine::Vector2 size{200, 100};
  const float gap = 10;
  struct PlaceCase {
    const char* what;
    engine::Vector2 want;            // where the way to the finish meets the edge
    std::vector<Rect> keepOff;
    engine::Vector2 at;              // the plate's centre
  };
  const PlaceCase cases[] = {
      {"nothing in the way: on the edge where the way leaves", {500, 600}, {}, {500, 540}},
      {"a point off the edge is taken to it", {1200, 300}, {}, {890, 300}},
      // The way ahead runs up the middle to the top edge: the plate goes beside it.
      {"beside the lane it points up", {480, 600}, {{440, 300, 120, 300}}, {335, 540}},
      {"the other side when nearer", {580, 600}, {{440, 300, 120, 300}}, {665, 540}},
      // The vehicle in the top right corner: round the corner onto the right edge.
      {"off the vehicle in the corner", {890, 600}, {{700, 400, 300, 200}}, {890, 340}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Vector2 at = game::FinishCue::Place(area, size, gap, c.want, c.keepOff, nullptr);
    EXPECT_NEAR(at.x, c.at.x, 13);
    EXPECT_NEAR(at.y, c.at.y, 13);
    Rect plate{at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
    EXPECT_TRUE(plate.x >= area.x && plate.y >= area.y && plate.x + plate.w <= area.x + area.w &&
                plate.y + plate.h <= area.y + area.h)
        << "the plate leaves the free part";
    for (const Rect& k : c.keepOff) EXPECT_FALSE(Overlaps(plate, k)) << "the plate lies over what it keeps off";
  }
  // Everything kept off: the plate still shows, where it covers least.
  engine::Vector2 at = game::FinishCue::Place(area, size, gap, {500, 600}, {{0, 0, 1000, 580}}, nullptr);
  EXPECT_NEAR(at.y, 540, 1) << "not where it covers least";
  // Between two equal places it stays with the one it had.
  const std::vector<Rect> lane{{440, 300, 120, 300}};
  engine::Vector2 before{665, 540};
  at = game::FinishCue::Place(area, size, gap, {500, 600}, lane, &before);
  EXPECT_NEAR(at.x, 665, 13) << "the plate hops to the other side of the lane";
}

}  // namespace
}  // namespace kw::test
