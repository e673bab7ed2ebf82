// The contrast measure on small picture pairs: a screenshot and its class picture, an
// object on the ground, as the contrast check reads the real game's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tools/contrast/ThemeContrast.h"

namespace kw::tools::contrast {
namespace {

using Rgb8 = std::array<uint8_t, 3>;

struct Pair {
  Image shot, classes;
};

// 160 x 100 of ground; from x = 130 on the ground is `far` (beyond the ring's reach);
// an object of `w` x `h` pixels at (60, 40), its left half `left` and its right `right`.
Pair Make(Rgb8 ground, Rgb8 far, Rgb8 left, Rgb8 right, int w = 30, int h = 30) {
  Pair p;
  p.shot.w = p.classes.w = 160;
  p.shot.h = p.classes.h = 100;
  p.shot.rgb.resize(160 * 100 * 3);
  p.classes.rgb.resize(p.shot.rgb.size());
  auto put = [](Image& im, int x, int y, Rgb8 c) { std::copy(c.begin(), c.end(), &im.rgb[(static_cast<size_t>(y) * 160 + x) * 3]); };
  auto level = [](float v) { return static_cast<uint8_t>(v * 255); };
  auto flat = [&](lv::SurfaceClass c) {
    engine::Color k = lv::SurfaceClassColor(c);
    return Rgb8{level(k.r), level(k.g), level(k.b)};
  };
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) {
      bool inside = x >= 60 && x < 60 + w && y >= 40 && y < 40 + h;
      put(p.classes, x, y, flat(inside ? lv::SurfaceClass::Cone : lv::SurfaceClass::Ground));
      put(p.shot, x, y, inside ? (x < 60 + w / 2 ? left : right) : (x >= 130 ? far : ground));
    }
  return p;
}

TEST(ThemeContrastTest, AnObjectStandsOutOnlyWhereAPlayerCanTellItFromTheGround) {
  const Rgb8 grey{110, 110, 110};
  struct Case {
    const char* name;
    Rgb8 far, left, right;
    bool standsOut;
  } cases[] = {
      {"the ground's own colour", grey, {112, 110, 110}, {112, 110, 110}, false},
      {"much lighter", grey, {230, 230, 230}, {230, 230, 230}, true},
      {"a yellow of about the ground's lightness", grey, {150, 130, 20}, {150, 130, 20}, true},
      // Far apart for normal sight, nearly the ground's grey to a protanope.
      {"a red a protanope sees as the ground", grey, {235, 0, 80}, {235, 0, 80}, false},
      // The mean of a lit face and a shaded one is near the ground; each face is not.
      {"a lit face and a shaded one", grey, {160, 160, 160}, {40, 40, 40}, true},
      // Only the ground round the object counts: white ground out of reach changes nothing.
      {"far-off white ground", {250, 250, 250}, {112, 110, 110}, {112, 110, 110}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p = Make(grey, c.far, c.left, c.right);
    auto m = Measure(p.shot, p.classes, 12);
    const auto& cone = m[static_cast<size_t>(lv::SurfaceClass::Cone)];
    ASSERT_TRUE(cone);
    EXPECT_EQ(cone->pixels, 28 * 28);  // its edge left out
    EXPECT_EQ(StandsOut(*cone), c.standsOut) << "ratio " << cone->ratio << " dE " << cone->deltaE << " share "
                                             << cone->share;
    EXPECT_FALSE(m[static_cast<size_t>(lv::SurfaceClass::Ground)]);  // the ground is what others are judged on
  }
  // Too small to judge at this size of picture.
  Pair tiny = Make(grey, grey, {230, 230, 230}, {230, 230, 230}, 4, 4);
  EXPECT_FALSE(Measure(tiny.shot, tiny.classes, 12)[static_cast<size_t>(lv::SurfaceClass::Cone)]);
}

// The generator's choice of parked cars' paint, on grounds of the looks (cases the
// pictures showed).
TEST(ThemeContrastTest, ParkedCarPaintKeepsAMarginForItsShadedSides) {
  const engine::Color midGrey{0.29f, 0.29f, 0.3f, 1}, night{0.19f, 0.19f, 0.22f, 1}, concrete{0.42f, 0.41f, 0.38f, 1};
  struct Case {
    const char* name;
    engine::Color paint, ground;
    bool standsOut;
  } cases[] = {
      {"dark green on mid-grey (its shaded side vanished)", {0.25f, 0.5f, 0.3f, 1}, midGrey, false},
      {"black on the night lot", {0.15f, 0.15f, 0.17f, 1}, night, false},
      {"blue on the night lot", {0.2f, 0.35f, 0.7f, 1}, night, true},
      {"silver on concrete", {0.75f, 0.75f, 0.78f, 1}, concrete, true},
      {"black on concrete", {0.15f, 0.15f, 0.17f, 1}, concrete, true},
  };
  for (const Case& c : cases) EXPECT_EQ(CarPaintStandsOut(c.paint, c.ground), c.standsOut) << c.name;
}

TEST(ThemeContrastTest, OneLayoutPerThemeTheOneWithMostKinds) {
  auto layout = [](int index, float fog, int kinds) {
    lv::LevelLayout l;
    l.index = index;
    l.theme.fog = {fog, fog, fog, 1};
    l.theme.ground = {0.2f + 0.001f * static_cast<float>(index), 0.2f, 0.2f, 1};  // shaded per layout
    for (int k = 0; k < kinds; ++k) {
      lv::Obstacle o;
      o.kind = static_cast<lv::ObstacleKind>(k);
      l.obstacles.push_back(o);
      l.obstacles.push_back(o);
    }
    return l;
  };
  std::vector<lv::LevelLayout> layouts = {layout(3, 0.5f, 1),   layout(7, 0.5f, 3),   layout(9, 0.5f, 3),
                                          layout(20, 0.8f, 2),  layout(150, 0.5f, 1), layout(420, 0.8f, 4)};
  std::vector<int> picked = OnePerTheme(layouts);
  std::sort(picked.begin(), picked.end());
  EXPECT_EQ(picked, (std::vector<int>{7, 20, 150, 420}));
}

}  // namespace
}  // namespace kw::tools::contrast
