// The level generator: the same seed writes the same layouts, and the committed files
// are what it writes; the pieces it builds from behave as planned.
#include <gtest/gtest.h>

#include <cmath>

#include "content/levels/LayoutBuilder.h"
#include "tools/autopilot/Path.h"
#include "tools/autopilot/Vehicles.h"
#include "tools/levelgen/Certifier.h"
#include "tools/levelgen/Envelope.h"

namespace kw::test {
namespace {

namespace lv = content::levels;
using tools::Path;
using tools::Pose2;

std::string Text(const lv::LevelLayout& l) { return lv::WriteLayout(l) + lv::WriteProofs(l.proofDrives); }

TEST(LevelGeneratorTest, SameSeedSameLayoutsAsCommitted) {
  for (int index : {0, 3, 27}) {
    tools::Certified a = tools::CertifyLevel(index, 432), b = tools::CertifyLevel(index, 432);
    ASSERT_TRUE(a.ok) << a.why;
    EXPECT_EQ(Text(a.plan.layout), Text(b.plan.layout)) << index;
    std::string error;
    auto committed = lv::LoadLayout(std::string(KW_SOURCE_DIR) + "/assets/levels", index, true, error);
    ASSERT_TRUE(committed) << error;
    EXPECT_EQ(Text(a.plan.layout), Text(*committed)) << "assets/levels/ is not what the generator writes";
  }
  EXPECT_NE(Text(tools::BuildLevel(40, 432, 0).layout), Text(tools::BuildLevel(40, 433, 0).layout));
}

TEST(LevelGeneratorTest, PathsEndWhereTheirArcsTakeThem) {
  struct Case {
    float radius, degrees;
    int direction;
    Pose2 end;
  } cases[] = {
      {10, 90, 1, {10, 10, 1.5707963f}},     // right, forward
      {10, -90, 1, {-10, 10, -1.5707963f}},  // left, forward
      {10, 90, -1, {-10, -10, 1.5707963f}},  // reversing, the wheels turned left
  };
  for (const Case& c : cases) {
    Path p(Pose2{0, 0, 0});
    p.Arc(c.radius, c.degrees, c.direction);
    Pose2 e = p.End();
    EXPECT_NEAR(e.x, c.end.x, 1e-3f) << c.degrees << " " << c.direction;
    EXPECT_NEAR(e.z, c.end.z, 1e-3f) << c.degrees << " " << c.direction;
    EXPECT_NEAR(e.heading, c.end.heading, 1e-4f);
  }
  Path k(Pose2{0, 0, 0});
  k.Straight(5);
  k.Arc(9, 60);
  k.Arc(9, 60, -1);
  k.Arc(9, 60);
  EXPECT_EQ(k.Groups(), 3);
  EXPECT_EQ(k.Cusps(), 2);
  EXPECT_NEAR(k.End().heading, 3.14159265f, 1e-4f);
}

TEST(LevelGeneratorTest, EnvelopeKeepsTheClearanceAroundTheSweptBody) {
  Path p(Pose2{0, 0, 0});
  p.Straight(10);
  tools::Envelope env(p, 4.0f, 1.0f, 1.0f);
  // A cone beside the lane: 0.3 m off the body's side is clear at 0.25, not at 0.35.
  tools::Rect2 cone{1.5f, 5, 0, 0.2f, 0.2f};
  EXPECT_TRUE(env.Clear(cone, 0.25f));
  EXPECT_FALSE(env.Clear(cone, 0.35f));
  // Ahead of the body at the end of the path.
  EXPECT_FALSE(env.Clear({0, 13.5f, 0, 0.2f, 0.2f}, 0.1f));
  EXPECT_TRUE(env.Clear({0, 14.5f, 0, 0.2f, 0.2f}, 0.1f));
}

TEST(LevelGeneratorTest, DifficultyRisesWithBreathers) {
  EXPECT_EQ(tools::HitAllowance(29), 4);
  EXPECT_EQ(tools::HitAllowance(30), 3);
  EXPECT_EQ(tools::HitAllowance(150), 1);
  // Clearance shrinks over the levels, but every fifth level gives some back.
  EXPECT_GT(tools::DifficultyOf(10).clearance, tools::DifficultyOf(400).clearance);
  EXPECT_GT(tools::DifficultyOf(300).clearance, tools::DifficultyOf(299).clearance);
  EXPECT_LE(tools::DifficultyOf(300).modules, tools::DifficultyOf(299).modules);
  EXPECT_EQ(tools::LargestVehicle(), 7);  // the minibus
}

}  // namespace
}  // namespace kw::test
