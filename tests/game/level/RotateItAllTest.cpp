// A windmill turns by the same angle per second at every frame rate, paused or not.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/level/props/RotateItAll.h"
#include "support/EngineFixture.h"

namespace kw::test {
namespace {

TEST_F(EngineFixture, RotateItAllTurnsByAnglePerSecondAtEveryFrameRate) {
  struct Case {
    float fps;
    float timeScale;
  } cases[] = {{30, 1}, {50, 1}, {60, 1}, {144, 1}, {60, 0}};
  for (auto c : cases) {
    auto* o = engine::Object::Create("Windmill");
    auto* r = o->AddComponent<game::RotateItAll>();
    r->y = 1;
    r->speed = 0.5f;  // half a degree per 1/50 s: 25 degrees a second
    engine::Time::timeScale = c.timeScale;
    int frames = static_cast<int>(c.fps * 2 + 0.5f);
    for (int i = 0; i < frames; ++i) Frame(1.0f / c.fps);
    EXPECT_NEAR(o->transform().eulerAngles().y, 50.0f, 0.05f) << c.fps << " fps, time scale " << c.timeScale;
    engine::Time::timeScale = 1;
    engine::Object::Destroy(o);
    Frame(1.0f / c.fps);
  }
  // A hitch of a second turns it as far as a tenth of a second would.
  auto* o = engine::Object::Create("Windmill");
  auto* r = o->AddComponent<game::RotateItAll>();
  r->y = 1;
  r->speed = 0.5f;
  Frame(kFrame);
  float before = o->transform().eulerAngles().y;
  Frame(1.0f);
  EXPECT_NEAR(o->transform().eulerAngles().y - before, 2.5f, 0.01f);
}

}  // namespace
}  // namespace kw::test
