/*
 * Boots a runtime with three small scenes before each test and checks when load requests take
 * effect. A request leaves the active scene in place until Frame() runs, so the tests make
 * requests, check the old scene, call Frame() and check the new one. Root objects, named after
 * their scene, show whether its contents came or went.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "api/engine.h"
#include "support/EngineFixture.h"

using namespace kw::engine;

namespace {

class SceneTest : public kw::test::EngineFixture {
 protected:
  void SetUp() override {
    // The builder captures its own std::string copy of the name, since it runs after this loop has
    // ended.
    for (auto [name, index] : {std::pair{"Splash", 0}, {"MainMenu", 1}, {"levelSelect", 2}})
      SceneManager::Register(name, index, [n = std::string(name)] { Object::Create(n + "Root"); });
    runtime().Boot(0);
  }
};

TEST_F(SceneTest, LoadTakesEffectAtEndOfFrameAndLastRequestWins) {
  SceneManager::LoadScene("levelSelect");
  SceneManager::LoadScene("mainmenu");  // letter case does not matter
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Splash");
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_NE(Object::Find("MainMenuRoot"), nullptr);
  EXPECT_EQ(Object::Find("SplashRoot"), nullptr);
}

TEST_F(SceneTest, ScenesRegisteredWhileALoadIsPendingDoNotDisturbIt) {
  SceneManager::LoadScene("levelSelect");
  auto later = SceneManager::LoadSceneAsync("MainMenu");
  // Enough new entries to move a growing list's storage.
  for (int i = 0; i < 64; ++i) SceneManager::Register("extra" + std::to_string(i), 100 + i, [] {});
  // One frame completes one queued load: levelSelect now, MainMenu on the next Frame().
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "levelSelect");
  EXPECT_NE(Object::Find("levelSelectRoot"), nullptr);
  Frame();
  EXPECT_TRUE(later->IsDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndCurrentStays) {
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(42);
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Splash");
  EXPECT_TRUE(LogHas("'Nowhere'"));
  EXPECT_TRUE(LogHas("build index 42"));
  // A failed async request comes back already done, with no frame run, so code waiting on IsDone()
  // does not hang.
  auto op = SceneManager::LoadSceneAsync("Nowhere");
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->failed());
}

TEST_F(SceneTest, AsyncLoadLetsCurrentSceneRunAFrameAndQueuedLoadsCompleteInOrder) {
  auto first = SceneManager::LoadSceneAsync(1);
  auto second = SceneManager::LoadSceneAsync("levelSelect");
  EXPECT_FALSE(first->IsDone());
  Frame();
  EXPECT_TRUE(first->IsDone());
  EXPECT_FALSE(second->IsDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
  Frame();
  EXPECT_TRUE(second->IsDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "levelSelect");
}

TEST_F(SceneTest, PersistentObjectsSurviveLoads) {
  auto* keep = Object::Create("Keep");
  auto* child = Object::Create("KeepChild", keep);
  Object::DontDestroyOnLoad(keep);
  Ref<Object> k(keep), c(child);
  SceneManager::LoadScene(2);
  Frame();
  EXPECT_TRUE(k);
  EXPECT_TRUE(c);
  // Only `keep` was marked, so the child has its persistence from its parent.
  EXPECT_TRUE(child->isPersistent());
}

}  // namespace
