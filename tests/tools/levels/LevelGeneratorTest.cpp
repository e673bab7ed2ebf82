// The level generator: the same seed writes the same layouts, and the committed files
// are what it writes; the pieces it builds from behave as planned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/levels/LayoutBuilder.h"
#include "tools/autopilot/DriveWorld.h"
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

TEST(LevelGeneratorTest, DifficultyRisesWithBreathersToTheLastLevel) {
  EXPECT_EQ(tools::HitAllowance(29), 4);
  EXPECT_EQ(tools::HitAllowance(30), 3);
  EXPECT_EQ(tools::HitAllowance(150), 1);
  // Clearance shrinks over the levels to the last one, but every fifth level gives some
  // back; nothing goes below the floor.
  EXPECT_GT(tools::DifficultyOf(10).clearance, tools::DifficultyOf(400).clearance);
  EXPECT_GT(tools::DifficultyOf(431).clearance, tools::DifficultyOf(499).clearance);
  EXPECT_GT(tools::DifficultyOf(481).clearance, tools::DifficultyOf(499).clearance);
  EXPECT_GE(tools::DifficultyOf(499).modules, tools::DifficultyOf(431).modules);
  EXPECT_GT(tools::DifficultyOf(300).clearance, tools::DifficultyOf(299).clearance);
  EXPECT_GT(tools::DifficultyOf(500).clearance, tools::DifficultyOf(499).clearance);
  EXPECT_LE(tools::DifficultyOf(300).modules, tools::DifficultyOf(299).modules);
  float least = 10;
  for (int i = 0; i <= 500; ++i) least = std::min(least, tools::DifficultyOf(i).clearance);
  EXPECT_NEAR(least, tools::kClearanceFloor, 0.01f);
  EXPECT_EQ(tools::LargestVehicle(), 7);  // the minibus
}

TEST(LevelGeneratorTest, CertificationRejectsAFinishByTheSpawnMissingCarsOrAProofTooFast) {
  auto bay = [](float finishZ, int cars, int walls, bool parallel) {
    lv::LevelLayout l;
    l.finish.pose.pos = {0, 0, finishZ / lv::kLayoutScale};
    for (int i = 0; i < cars; ++i) {
      lv::Obstacle o;
      o.kind = lv::ObstacleKind::Car;
      o.pose.pos = l.finish.pose.pos + engine::Vector3{(i % 2 ? 3.0f : -3.0f) / lv::kLayoutScale, 0, (parallel ? 6.0f * i : 0.0f)};
      l.obstacles.push_back(o);
    }
    for (int i = 0; i < walls; ++i) {
      lv::Obstacle o;
      o.kind = lv::ObstacleKind::Wall;
      o.pose.pos = l.finish.pose.pos + engine::Vector3{0, 0, 4.0f / lv::kLayoutScale};
      l.obstacles.push_back(o);
    }
    return l;
  };
  struct Case {
    lv::LevelLayout layout;
    const char* kind;
    const char* fault;  // empty: passes
  } cases[] = {
      {bay(40, 2, 1, false), "bay", ""},
      {bay(40, 2, 1, false), "brake", ""},
      {bay(40, 2, 1, false), "reverse-bay", ""},
      {bay(12, 2, 1, false), "bay", "the finish lies 12.0 m from the spawn (at least 15 m)"},
      {bay(40, 1, 1, false), "bay", "the bay finish has 1 of its 2 parked cars and 1 of its 1 markings"},
      {bay(40, 2, 0, false), "brake", "the brake finish has 2 of its 2 parked cars and 0 of its 1 markings"},
      {bay(40, 4, 6, true), "parallel", ""},
      {bay(40, 3, 6, true), "parallel", "the parallel finish has 3 of its 4 parked cars and 6 of its 6 markings"},
      {bay(40, 0, 0, false), "gates", ""},  // no finish kind: only the distance counts
  };
  for (const Case& c : cases) EXPECT_EQ(tools::LayoutFault(c.layout, c.kind), c.fault) << c.kind;
  EXPECT_EQ(tools::PaceFault(100, 30), "");
  EXPECT_EQ(tools::PaceFault(100, 8), "a proof drive covers the 100 m course in 8.0 s (faster than 4 m/s)");
  EXPECT_NE(tools::PaceFault(100, 0), "");
}

// The committed layouts as certification sees them: every finish whole and away from the
// spawn, each kind of finish (the brake-before-the-wall bay too) in every hundred levels.
// A course out 30 m, round a U-turn and back finishes 16 m beside its spawn: only a wall
// between the two lanes, unbroken, keeps a driver to the course; a gap in it is a way
// round, and so is the open slab.
TEST(LevelGeneratorTest, AWayRoundTheCourseIsFoundThroughAnyGap) {
  Path path(Pose2{0, 0, 0});
  path.Straight(30);
  path.Arc(8, 180);
  path.Straight(30);
  auto layout = [&](std::vector<std::pair<float, float>> wallSpans) {
    lv::LevelLayout l;
    l.theme.groundSize = {300, 300};  // 102 m a side
    l.spawn.pos = {0, 0, 0};
    l.finish.pose.pos = {16 / lv::kLayoutScale, 0, 0};
    for (auto [z0, z1] : wallSpans) {
      lv::Obstacle w;
      w.kind = lv::ObstacleKind::Wall;
      w.pose.pos = {8 / lv::kLayoutScale, 0, (z0 + z1) * 0.5f / lv::kLayoutScale};
      w.size = engine::Vector3{0.3f, 0.3f, z1 - z0} * (1 / lv::kLayoutScale);
      l.obstacles.push_back(w);
    }
    return l;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> walls;
    bool open;
  } cases[] = {
      {"no wall", {}, true},
      {"a wall to the ground's edge", {{-60, 36}}, false},
      {"a wall with a 3 m gap", {{-60, 10}, {13, 36}}, true},
      {"a wall short of the ground's edge", {{-20, 36}}, true},
  };
  for (const Case& c : cases) {
    float round = 0, along = 0;
    std::string fault = tools::ShortcutFault(layout(c.walls), path, 0.5f, &round, &along);
    EXPECT_EQ(!fault.empty(), c.open) << c.what << ": " << fault << " (round " << round << " m, along " << along << " m)";
    EXPECT_GT(along, 70.0f) << c.what;
  }
}

TEST(LevelGeneratorTest, CommittedLayoutsHaveWholeFinishesThroughTheRange) {
  std::string dir = std::string(KW_SOURCE_DIR) + "/assets/levels";
  std::map<std::string, std::set<int>> hundreds;
  for (int index = 0; index <= 500; ++index) {
    std::string error;
    auto l = lv::LoadLayout(dir, index, false, error);
    ASSERT_TRUE(l) << error;
    std::string kind = l->name.substr(l->name.rfind('+') + 1);
    EXPECT_EQ(tools::LayoutFault(*l, kind), "") << "level " << index;
    hundreds[kind].insert(std::min(index, 499) / 100);
  }
  for (const char* kind : {"bay", "brake", "reverse-bay", "parallel"})
    EXPECT_EQ(hundreds[kind].size(), 5u) << kind << " is missing from some hundred of levels";
}

// Every committed course is closed: no way round it to the finish, and what its table
// says of it is what its files hold.
TEST(LevelGeneratorTest, CommittedCoursesAreClosed) {
  std::string dir = std::string(KW_SOURCE_DIR) + "/assets/levels";
  std::map<int, float> clearance;
  for (const char* scene : {"1", "2", "3"}) {
    std::ifstream tsv(dir + "/" + scene + ".certified.tsv");
    std::string line;
    std::getline(tsv, line);
    while (std::getline(tsv, line)) clearance[std::atoi(line.c_str())] = std::stof(line.substr(line.find('\t', line.find('\t') + 1) + 1));
  }
  int open = 0;
  for (int index = 0; index <= 500; ++index) {
    std::string error;
    auto l = lv::LoadLayout(dir, index, false, error);
    ASSERT_TRUE(l) << error;
    auto path = tools::PathOfCourse(l->course, error);
    ASSERT_TRUE(path) << "level " << index << ": " << error;
    std::string fault = tools::ShortcutFault(*l, *path, clearance[index]);
    if (!fault.empty()) ++open;
    EXPECT_EQ(fault, "") << "level " << index;
  }
  EXPECT_EQ(open, 0);
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

namespace lv = content::levels;

// A sample of the closed-loop certification, on the committed layouts: vehicle 0 and the
// minibus driven as a person drives (started 20 cm and 3 degrees off either way, reacting
// 0.2 s late) along each layout's own course line, with the generator's timing gates
// for its moving pieces, finish without a hit.
TEST(LevelGeneratorTest, CommittedLayoutsHoldForALateDriverFromShiftedStarts) {
  std::string dir = std::string(KW_SOURCE_DIR) + "/assets/levels";
  std::map<int, int> attempts;  // from the table
  for (const char* scene : {"1", "2", "3"}) {
    std::ifstream tsv(dir + "/" + scene + ".certified.tsv");
    std::string line;
    std::getline(tsv, line);
    while (std::getline(tsv, line)) {
      std::istringstream f(line);
      std::string cell;
      std::vector<std::string> cells;
      while (std::getline(f, cell, '\t')) cells.push_back(cell);
      ASSERT_GE(cells.size(), 9u) << line;
      attempts[std::stoi(cells[0])] = std::stoi(cells[8]);
    }
  }
  ASSERT_EQ(attempts.size(), 501u);
  tools::DriveWorld world;
  for (int index : {4, 137, 333, 499}) {
    std::string error;
    auto layout = lv::LoadLayout(dir, index, false, error);
    ASSERT_TRUE(layout) << error;
    auto path = tools::PathOfCourse(layout->course, error);
    ASSERT_TRUE(path) << "level " << index << ": " << error;
    tools::LevelPlan plan = tools::BuildLevel(index, 432, attempts[index]);
    for (int vehicle : {0, tools::LargestVehicle()})
      for (float side : {1.0f, -1.0f}) {
        tools::StartShift shift{side * tools::kHumanShift.sideways, side * tools::kHumanShift.degrees};
        tools::DriveResult r = world.Autodrive(*layout, vehicle, *path, plan.gates, shift, 120, {tools::kHumanLag});
        EXPECT_TRUE(r.finished) << "level " << index << " vehicle " << vehicle << " shifted " << side << ": hits " << r.hits
                                << (r.reachedFinish ? "" : ", no finish");
      }
  }
}

}  // namespace
}  // namespace kw::test
