// Light obstacles are knocked over by the car; heavy ones stop it. A small layout in
// the real level scene: the car drives straight at one obstacle.
#include <gtest/gtest.h>

#include "content/levels/LayoutBuilder.h"
#include "game/level/props/LooseObstacle.h"
#include "game/level/run/finishscript.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "support/GameFixture.h"

namespace kw::test {
namespace {

namespace lv = content::levels;
using engine::KeyCode;
using engine::Vector3;

class LooseObstacleTest : public GameFixture {
 protected:
  // Level index 5 with one obstacle of `kind` 26 units (about 9 m) ahead of the spawn.
  engine::Object* StartWith(lv::ObstacleKind kind, Vector3 size, float x = 0, float yaw = 0) {
    lv::LevelLayout l;
    l.index = 5;
    l.finish.pose.pos = {0, 0, 140};
    lv::Obstacle ob;
    ob.kind = kind;
    ob.size = size;
    ob.pose.pos = {x, 0, 26};
    ob.pose.rot = {0, yaw, 0};
    l.obstacles.push_back(ob);
    lv::ReplaceSceneLayout(l);
    engine::Prefs::SetInt(game::keys::kLevel, 5);
    EXPECT_TRUE(Boot("1"));
    StepSeconds(0.3f);
    fs_ = engine::FindObjectOfType<game::finishscript>();
    return fs_ && fs_->LevelObj ? &fs_->LevelObj->transform().Find(lv::KindName(kind))->gameObject() : nullptr;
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

}  // namespace
}  // namespace kw::test
