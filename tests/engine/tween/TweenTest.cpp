/*
 * Runs position and rotation tweens on a stepped clock and checks where the objects end up and how
 * many tweens remain active. The fixture makes its own tween system current, so the static Tween
 * calls land where the tests count them.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "api/tween.h"
#include "support/EngineFixture.h"

using namespace kw::engine;

namespace {

class TweenTest : public kw::test::EngineFixture {
 protected:
  TweenTest() {
    runtime().AddService(&tweens);
    TweenSystem::SetCurrent(&tweens);
  }
  // Runs before the member is destroyed, so the current pointer never outlives it.
  ~TweenTest() override { TweenSystem::SetCurrent(nullptr); }
  TweenSystem tweens;
};

TEST_F(TweenTest, ReachesTargetPositionAndRotationInTheDuration) {
  auto* o = Object::Create("cam");
  Tween::Move(o->transform(), {10, 2, -4}, 1.0f);
  Tween::Rotate(o->transform(), Vector3{0, 90, 0}, 1.0f);
  StepSeconds(0.5f);
  Vector3 mid = o->transform().position();
  EXPECT_GT(mid.x, 2.0f);
  EXPECT_LT(mid.x, 8.0f);
  // 1.05 s in total, just past the 1 s duration.
  StepSeconds(0.55f);
  EXPECT_NEAR(Vector3::Distance(o->transform().position(), {10, 2, -4}), 0.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(o->transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, LaterTweenRunsBesideEarlierAndDestroyedTargetsDropOut) {
  auto* o = Object::Create("cam");
  Tween::Move(o->transform(), {10, 0, 0}, 1.0f);
  StepSeconds(0.2f);
  Tween::Move(o->transform(), {0, 0, 10}, 1.0f);
  EXPECT_EQ(tweens.activeCount(), 2u) << "an earlier movement is not stopped";
  // The first tween ends at 1.0 s, the second at 1.2 s, so the later one writes last.
  StepSeconds(1.1f);
  EXPECT_NEAR(o->transform().position().z, 10.0f, 1e-4f);
  Tween::Move(o->transform(), {5, 5, 5}, 1.0f);
  Object::Destroy(o);
  StepFrames(2);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, HeldByTimeScaleZero) {
  auto* o = Object::Create("cam");
  Tween::Move(o->transform(), {10, 0, 0}, 1.0f);
  Time::timeScale = 0;
  StepSeconds(2.0f);
  EXPECT_EQ(o->transform().position().x, 0.0f);
  // Static, so it would carry over into later tests; EXPECT doesn't return early, so this still
  // runs.
  Time::timeScale = 1;
}

}  // namespace
