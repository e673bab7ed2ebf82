// Every object a layout builds is marked with what it is to the eye, so a class picture
// can tell which pixels of a screenshot show the route, an obstacle or the finish.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/levels/LayoutBuilder.h"
#include "content/levels/SurfaceClass.h"
#include "game/level/run/finishscript.h"
#include "game/state/PrefKeys.h"
#include "support/GameFixture.h"

namespace kw::test {
namespace {

namespace lv = content::levels;
using lv::SurfaceClass;

TEST(SurfaceClassTest, EachClassColourReadsBackAndBlendsReadAsNone) {
  for (int i = 0; i < lv::kSurfaceClasses; ++i) {
    auto c = static_cast<SurfaceClass>(i);
    engine::Color k = lv::SurfaceClassColor(c);
    // Half as a linear framebuffer writes it (128) and as an sRGB one does (188).
    for (int half : {128, 188}) {
      auto channel = [half](float v) { return v == 0 ? 0 : (v == 1 ? 255 : half); };
      EXPECT_EQ(lv::SurfaceClassAt(channel(k.r), channel(k.g), channel(k.b)), c) << lv::SurfaceClassName(c);
    }
  }
  EXPECT_EQ(lv::SurfaceClassAt(0, 0, 0), std::nullopt);        // the sky
  EXPECT_EQ(lv::SurfaceClassAt(128, 128, 128), std::nullopt);  // what is no part of the layout
  EXPECT_EQ(lv::SurfaceClassAt(0, 64, 255), std::nullopt);     // ground blended with the sky at an edge
}

class SurfaceClassLayoutTest : public GameFixture {};

TEST_F(SurfaceClassLayoutTest, EveryDrawnObjectOfALayoutHasItsClass) {
  lv::LevelLayout l;
  l.index = 5;
  l.finish.pose.pos = {0, 0, 140};
  const lv::ObstacleKind kinds[] = {lv::ObstacleKind::Cone,   lv::ObstacleKind::Wall, lv::ObstacleKind::Block,
                                    lv::ObstacleKind::Bollard, lv::ObstacleKind::Barrel, lv::ObstacleKind::Car,
                                    lv::ObstacleKind::Tyre};
  float x = -30;
  for (auto k : kinds) {
    lv::Obstacle o;
    o.kind = k;
    o.pose.pos = {x += 8, 0, 60};
    l.obstacles.push_back(o);
  }
  lv::Prop scenery, windmill;
  scenery.pose.pos = {20, 0, 90};
  windmill.kind = lv::PropKind::Cylinder;
  windmill.tag = "crash";
  windmill.pose.pos = {-20, 0, 90};
  l.props = {scenery, windmill};
  l.failZones.push_back({{{0, 0, 100}, {}}, {8, 2, 8}});
  l.checkpoints.push_back({{{{0, 0, 40}, {}}, {12, 4, 2}}, 1});
  l.throwers.push_back({{{{10, 0, 110}, {}}, {4, 0.4f, 4}}, 10});
  lv::ReplaceSceneLayout(l);
  engine::Prefs::SetInt(game::keys::kLevel, 5);
  ASSERT_TRUE(Boot("1"));
  StepSeconds(0.2f);
  auto* fs = engine::FindObjectOfType<game::finishscript>();
  ASSERT_TRUE(fs && fs->LevelObj);

  std::map<SurfaceClass, int> drawn;
  for (engine::MeshRenderer* r : engine::FindObjectsOfType<engine::MeshRenderer>()) {
    if (!r->transform().IsChildOf(fs->LevelObj->transform())) continue;
    auto c = lv::SurfaceClassOf(r->gameObject());
    ASSERT_TRUE(c) << r->gameObject().name() << " has no class";
    ++drawn[*c];
  }
  // The outline's four strips; the bay's fill and its chequered flag.
  EXPECT_EQ(drawn[SurfaceClass::Finish], 4);
  EXPECT_EQ(drawn[SurfaceClass::FinishMark], 10);
  for (SurfaceClass c : {SurfaceClass::Ground, SurfaceClass::Surroundings, SurfaceClass::Route, SurfaceClass::Cone,
                         SurfaceClass::Post, SurfaceClass::Wall, SurfaceClass::Block, SurfaceClass::Barrel,
                         SurfaceClass::Tyre, SurfaceClass::Car, SurfaceClass::Prop})
    EXPECT_GE(drawn[c], 1) << lv::SurfaceClassName(c);
  // The moving obstacle, the fail zone (its water and three rows of two ripples) and the
  // thrower (box and bands).
  EXPECT_EQ(drawn[SurfaceClass::Hazard], 1 + 7 + 4);
}

}  // namespace
}  // namespace kw::test
