// Light obstacles are knocked over by the car; heavy ones stop it; kerbs stop it without
// a hit. A small layout in the real level scene: the car drives straight at one obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "content/levels/LayoutBuilder.h"
#include "content/vehicles/VehicleCatalogue.h"
#include "game/level/props/LooseObstacle.h"
#include "game/level/run/finishscript.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "support/GameFixture.h"
#include "tools/levelgen/CourseBuilder.h"

namespace kw::test {
namespace {

namespace lv = content::levels;
using engine::KeyCode;
using engine::Vector3;

class LooseObstacleTest : public GameFixture {
 protected:
  // Level index 5 with one obstacle of `kind` 26 units (about 9 m) ahead of the spawn.
  engine::Object* StartWith(lv::ObstacleKind kind, Vector3 size, float x = 0, float yaw = 0) {
    lv::Obstacle ob;
    ob.kind = kind;
    ob.size = size;
    ob.pose.pos = {x, 0, 26};
    ob.pose.rot = {0, yaw, 0};
    return StartWith({ob});
  }
  engine::Object* StartWith(const std::vector<lv::Obstacle>& obstacles, int vehicle = 0) {
    lv::LevelLayout l;
    l.index = 5;
    l.finish.pose.pos = {0, 0, 140};
    l.obstacles = obstacles;
    lv::ReplaceSceneLayout(l);
    engine::Prefs::SetInt(game::keys::kLevel, 5);
    engine::Prefs::SetInt(game::keys::kCar, vehicle);
    EXPECT_TRUE(Boot("1"));
    StepSeconds(0.3f);
    fs_ = engine::FindObjectOfType<game::finishscript>();
    return fs_ && fs_->LevelObj ? &fs_->LevelObj->transform().Find(lv::KindName(obstacles[0].kind))->gameObject()
                                : nullptr;
  }
  float Speed() { return kit::CarKit::GetPlayerVehicle()->speedKmh(); }
  // Holds Up until the hit allowance drops (true) or `seconds` pass.
  bool DriveIntoIt(float seconds) {
    session().host().QueueInput([](engine::InputState& s) { s.SetKey(KeyCode::Up, true); });
    for (float t = 0; t < seconds; t += kFrame) {
      speedBefore_ = Speed();
      Frame();
      if (fs_->hitCount < 4) return true;
    }
    return false;
  }
  void KeepDriving(float seconds) { StepSeconds(seconds); }
  void Hold(KeyCode key, float seconds) {
    session().host().QueueInput([key](engine::InputState& s) { s.SetKey(key, true); });
    StepSeconds(seconds);
    session().host().QueueInput([key](engine::InputState& s) { s.SetKey(key, false); });
    Frame();
  }
  void Release() {
    session().host().QueueInput([](engine::InputState& s) { s.SetKey(KeyCode::Up, false); });
    Frame();
  }

  game::finishscript* fs_ = nullptr;
  float speedBefore_ = 0;
};

TEST_F(LooseObstacleTest, ACarKnocksAConeOverAndTheHitCountsOnce) {
  engine::Object* cone = StartWith(lv::ObstacleKind::Cone, {1.2f, 2.0f, 1.2f});
  ASSERT_NE(cone, nullptr);
  const Vector3 stood = cone->transform().position();
  EXPECT_EQ(cone->GetComponent<engine::Rigidbody>(), nullptr) << "fixed until touched";
  ASSERT_TRUE(DriveIntoIt(6.0f)) << "the car never reached the cone";
  EXPECT_EQ(fs_->hitCount, 3);
  ASSERT_NE(cone->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_TRUE(cone->GetComponent<game::LooseObstacle>()->loose());
  // A few kilograms take almost nothing off the car's speed.
  EXPECT_GT(Speed(), 0.8f * speedBefore_) << "before " << speedBefore_;
  KeepDriving(1.5f);
  Release();
  EXPECT_GT(Vector3::Distance(cone->transform().position(), stood), 0.5f) << "the cone was not pushed aside";
  EXPECT_GT(Speed(), 5.0f) << "the car is held by the cone";
  EXPECT_EQ(fs_->hitCount, 3) << "touching the same cone again counted";
}

TEST_F(LooseObstacleTest, ABollardStaysWhereItStands) {
  engine::Object* bollard = StartWith(lv::ObstacleKind::Bollard, {0.8f, 2.9f, 0.8f});
  ASSERT_NE(bollard, nullptr);
  const Vector3 stood = bollard->transform().position();
  EXPECT_EQ(bollard->GetComponent<game::LooseObstacle>(), nullptr);
  ASSERT_TRUE(DriveIntoIt(6.0f));
  KeepDriving(1.0f);
  Release();
  EXPECT_EQ(fs_->hitCount, 3);
  EXPECT_EQ(bollard->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_LT(Vector3::Distance(bollard->transform().position(), stood), 1e-4f);
  EXPECT_LT(Speed(), 3.0f) << "the car drove through a bollard";
  // Pressed nose-on against it the car is stopped, not wedged: Down backs it away.
  const Vector3 pressed = kit::CarKit::GetPlayerVehicle()->transform().position();
  session().host().QueueInput([](engine::InputState& s) { s.SetKey(KeyCode::Down, true); });
  StepSeconds(2.0f);
  EXPECT_LT(Speed(), -3.0f);
  EXPECT_GT(Vector3::Distance(kit::CarKit::GetPlayerVehicle()->transform().position(), pressed), 1.0f);
  EXPECT_EQ(fs_->hitCount, 3) << "backing away counted another hit";
}

// A post is as round as it is drawn: a car whose side passes 3 cm clear of it misses it,
// even where a square post turned 45 degrees would reach 6 cm further out.
TEST_F(LooseObstacleTest, ACarClearOfADrawnPostMissesIt) {
  const float radius = 0.4f * lv::kLayoutScale, halfWidth = 0.86f;  // vehicle 0's side
  const float x = (halfWidth + radius + 0.03f) / lv::kLayoutScale;
  engine::Object* post = StartWith(lv::ObstacleKind::Bollard, {0.8f, 2.9f, 0.8f}, x, 45);
  ASSERT_NE(post, nullptr);
  EXPECT_FALSE(DriveIntoIt(4.5f)) << "hit a post it was drawn clear of";
  Release();
  EXPECT_GT(kit::CarKit::GetPlayerVehicle()->transform().position().z, post->transform().position().z + 3.0f)
      << "the car never drove past the post";
  EXPECT_EQ(fs_->hitCount, 4);
}

// A kerb as the generator writes it: a low wall across the lane, `z` units from the
// spawn and turned `yaw` degrees, tagged as no obstacle.
lv::Obstacle Kerb(float z, float yaw = 0, std::string tag = lv::kUntagged) {
  lv::Obstacle k;
  k.kind = lv::ObstacleKind::Wall;
  k.tag = std::move(tag);
  k.pose.pos = {0, 0, z};
  k.pose.rot = {0, yaw, 0};
  k.size = Vector3{20.0f, tools::kKerbHeight, 0.3f} / lv::kLayoutScale;
  return k;
}

// Kerbs close every course, so no vehicle may climb one, head-on or scraping along it,
// and a player meeting one, or backing into the one behind the spawn, loses no hit.
class KerbTest : public LooseObstacleTest, public ::testing::WithParamInterface<std::tuple<int, float>> {};

TEST_P(KerbTest, StopsTheVehicleWithoutAHit) {
  const auto [vehicle, yaw] = GetParam();
  const float half = content::GetVehicleDesign(vehicle).body.length * 0.5f;
  const float behind = -(half + 1.0f) / lv::kLayoutScale, ahead = 60.0f;  // 1 m behind it, 20 m ahead
  ASSERT_NE(StartWith({Kerb(ahead, yaw), Kerb(behind)}, vehicle), nullptr);
  auto& car = kit::CarKit::GetPlayerVehicle()->transform();
  const float restY = car.position().y;

  Hold(KeyCode::Down, 4.0f);  // brakes, then reverses into the kerb behind
  EXPECT_GT(car.position().z, behind * lv::kLayoutScale) << "backed over the kerb";
  EXPECT_LT(car.position().z, -0.5f) << "never reached the kerb behind";
  EXPECT_LT(car.position().y, restY + 0.1f) << "climbed the kerb behind";

  // Flat out from 20 m away, and held against it: it may slide along, never across.
  const Vector3 across{std::sin(yaw * engine::Mathf::Deg2Rad), 0, std::cos(yaw * engine::Mathf::Deg2Rad)};
  const Vector3 at{0, 0, ahead * lv::kLayoutScale};
  session().host().QueueInput([](engine::InputState& s) { s.SetKey(KeyCode::Up, true); });
  float top = 0, highest = -1e9f, nearest = -1e9f;
  for (float t = 0; t < 8.0f; t += kFrame) {
    Frame();
    top = std::max(top, Speed());
    highest = std::max(highest, car.position().y);
    nearest = std::max(nearest, Vector3::Dot(car.position() - at, across));
  }
  EXPECT_GT(top, 15.0f) << "met the kerb slowly";
  EXPECT_LT(nearest, 0.0f) << "crossed the kerb ahead";
  EXPECT_GT(nearest, -half - 2.0f) << "never reached the kerb ahead";
  EXPECT_LT(highest, restY + 0.1f) << "climbed the kerb ahead";
  if (yaw == 0) { EXPECT_LT(Speed(), 2.0f) << "still creeping over it"; }
  Release();
  EXPECT_EQ(fs_->hitCount, 4) << "a kerb cost a hit";
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, KerbTest,
                         ::testing::Combine(::testing::Range(0, content::VehicleCount()), ::testing::Values(0.0f, 45.0f, 75.0f)));

// The same low wall tagged as an obstacle is one: the tag, not the shape, decides.
TEST_F(LooseObstacleTest, ALowWallTaggedAsAnObstacleCostsAHit) {
  ASSERT_NE(StartWith({Kerb(26, 0, "Barrier")}), nullptr);
  ASSERT_TRUE(DriveIntoIt(6.0f)) << "the car never reached the wall";
  Release();
  EXPECT_EQ(fs_->hitCount, 3);
}

}  // namespace
}  // namespace kw::test
