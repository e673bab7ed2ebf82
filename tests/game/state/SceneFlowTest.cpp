/*
 * Boots a scene through the game fixture, runs frames or seconds of game time, and checks which
 * scene is current and what was logged. The tests cover the splash countdown, the rule from level
 * index to scene, button presses, quitting and objects that outlive a load. A scene change asked
 * for by a press or a load call is read only after at least one more frame has run, so the order
 * is act, step, then check.
 */
#include <gtest/gtest.h>

#include "game/state/LevelScenes.h"
#include "game/state/PersistentInstance.h"
#include "game/state/startingLevel.h"
#include "support/GameFixture.h"
#include "platforms/headless/NullRenderer.h"

using namespace kw::engine;
using kw::game::LevelSceneFirstIndex;
using kw::game::LevelSceneName;

namespace {

class SceneFlowTest : public kw::test::GameFixture {};

TEST_F(SceneFlowTest, SplashShowsFiveCaptionsOneSecondApartThenLoadsMainMenu) {
  ASSERT_TRUE(Boot("Splash"));
  auto* splash = FindObjectOfType<kw::game::startingLevel>();
  ASSERT_NE(splash, nullptr);
  std::vector<std::string> shown;
  std::vector<float> when;
  std::string last;
  // The bound is seven seconds at 60 frames a second, two more than the countdown needs, so a
  // splash that never leaves fails the checks below and does not hang the run.
  for (int f = 0; f < 60 * 7 && SceneName() == "Splash"; ++f) {
    Frame();
    // The frame just run may have loaded the main menu, where the splash's caption need not exist;
    // looking it up then could dereference null.
    if (SceneName() != "Splash") break;
    auto* text = Find("Canvas/LoadingText")->GetComponent<Text>();
    // Only changes are recorded, so a caption held for a second of frames gives one entry, stamped
    // with the time it first appeared.
    if (text->text != last) {
      last = text->text;
      shown.push_back(last);
      when.push_back(Time::time);
    }
  }
  ASSERT_EQ(shown.size(), 5u);
  for (size_t i = 1; i < when.size(); ++i) EXPECT_NEAR(when[i] - when[i - 1], 1.0f, 0.02f);
  EXPECT_EQ(SceneName(), "MainMenu");
  EXPECT_NEAR(Time::time, 5.0f, 0.1f) << "the main menu follows about five seconds after launch";
  EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(SceneFlowTest, SecondCountdownInterleavesWithTheFirst) {
  ASSERT_TRUE(Boot("Splash"));
  StepSeconds(0.5f);
  // The first countdown has logged caption 0 by now. Clearing it leaves the second countdown's
  // copy as the only one, while the later captions come from both.
  log().Clear();
  FindObjectOfType<kw::game::startingLevel>()->activateLevel();
  // This brings the first countdown to 4.9 s, just short of its load at 5 s, and the second to 4.4
  // s, past its last caption at 4 s.
  StepSeconds(4.4f);
  // Both countdowns log their captions: first's 1..4 and second's 0..4 by now.
  EXPECT_EQ(log().Count("Warming up the engine..."), 1);
  EXPECT_EQ(log().Count("Placing the cones..."), 2);
  // At 5.2 s only the first countdown has run out; the second would need until about 5.5 s.
  StepSeconds(0.3f);
  EXPECT_EQ(SceneName(), "MainMenu") << "the first countdown's load lands first";
}

TEST_F(SceneFlowTest, SplashStartsTheClockAgainAfterAPause) {
  Time::timeScale = 0.0f;  // a level paused when the application was sent back to the splash
  ASSERT_TRUE(Boot("Splash"));
  StepSeconds(5.5f);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(SceneName(), "MainMenu");
}

TEST_F(SceneFlowTest, ShortCaptionListIsReportedAndTheMenuStillLoads) {
  ASSERT_TRUE(Boot("levelSelect"));
  auto* splash = Object::Create("Countdown")->AddComponent<kw::game::startingLevel>();
  // The fields are filled before any frame runs, so the countdown works with this target and this
  // list of three from its first step.
  splash->mainMenuNumber = 1;
  splash->loadingText5secs = {"one", "two", "three"};
  // This passes the steps at 3 s and 4 s, which have no caption in a list of three, but not the
  // load at 5 s. The further second below crosses that.
  StepSeconds(4.5f);
  EXPECT_TRUE(LogHas("Splash caption 3 is missing: the scene sets 3 captions."));
  EXPECT_TRUE(LogHas("Splash caption 4 is missing: the scene sets 3 captions."));
  EXPECT_EQ(SceneName(), "levelSelect") << "the countdown keeps its five steps";
  StepSeconds(1.0f);
  EXPECT_EQ(SceneName(), "MainMenu");
}

TEST_F(SceneFlowTest, LevelIndexToScene) {
  // Each scene holds a hundred levels, so 199 is still in scene "2", whose first index is 100.
  // Both ends are clamped: a negative index gives the first scene, and 300 or more stays in scene
  // "3".
  struct Case {
    int index;
    const char* scene;
    int first;
  } cases[] = {{0, "1", 0}, {99, "1", 0}, {100, "2", 100}, {199, "2", 100}, {200, "3", 200}, {431, "3", 200},
               {600, "3", 200}, {-3, "1", 0}};
  for (auto& c : cases) {
    EXPECT_EQ(LevelSceneName(c.index), c.scene) << c.index;
    EXPECT_EQ(LevelSceneFirstIndex(c.index), c.first) << c.index;
  }
}

TEST_F(SceneFlowTest, PlaceholderTransitionsFollowTheLevelRule) {
  // Written before Boot, so the scene finds them at its start. The stored level counts from zero:
  // button "101" goes with level 100, the first index of scene "2".
  Prefs::SetInt("clear", 431);
  Prefs::SetInt("level", 100);
  ASSERT_TRUE(Boot("levelSelect"));
  Frame();
  ASSERT_TRUE(Press("101"));
  StepFrames(2);
  EXPECT_EQ(SceneName(), "2");
  EXPECT_EQ(Prefs::GetInt("level"), 100);
  Frame();
  ASSERT_TRUE(Press("MainCanvass/pause"));
  ASSERT_TRUE(Press("PauseCanvas/Panel/GoToMainMenu"));
  Frame();
  EXPECT_EQ(SceneName(), "MainMenu") << "the level run's \"mainmenu\" reaches the main menu";
  Frame();
  ASSERT_TRUE(Press("OnPressButton"));
  Frame();
  EXPECT_EQ(SceneName(), "garage") << "OnPressButton loads by build index";
  EXPECT_NE(Find("GoToModification"), nullptr) << "the showroom, with its way into the garage";
}

TEST_F(SceneFlowTest, QuitEndsTheLoop) {
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  ASSERT_TRUE(Press("Quit"));
  EXPECT_FALSE(runtime().quitRequested()) << "the quit button asks first";
  ASSERT_TRUE(Press("QuitYes"));
  EXPECT_TRUE(runtime().quitRequested());
}

// The smallest component built on KeepFirstInstance: its Awake meets the shared reference, and the
// instance already held there wins over the newcomer.
class Keeper : public Behaviour {
 public:
  // Static, so the reference is not lost with a scene and a later spawn is measured against the
  // earlier instance.
  static inline Ref<Keeper> instance;
  void Awake() override { kw::game::KeepFirstInstance(*this, instance); }
};
// The opposite rule to Keeper: the newcomer takes over the shared reference and the older instance
// goes.
class Replacer : public Behaviour {
 public:
  static inline Ref<Replacer> instance;
  void Awake() override { kw::game::ReplaceOlderInstance(*this, instance); }
};

TEST_F(SceneFlowTest, PersistentInstancesStayUniqueAcrossLoads) {
  ASSERT_TRUE(Boot("MainMenu"));
  auto spawn = [] {
    Object::Create("keeper")->AddComponent<Keeper>();
    Object::Create("replacer")->AddComponent<Replacer>();
  };
  spawn();
  Keeper* firstKeeper = Keeper::instance.Get();
  // Kept for its address alone. The object behind it is replaced in the first round, so it must
  // not be dereferenced later.
  Replacer* firstReplacer = Replacer::instance.Get();
  for (const char* scene : {"1", "MainMenu", "2", "MainMenu"}) {
    SceneManager::LoadScene(scene);
    Frame();
    spawn();  // the scene that holds them is entered again
    // The count waits for a frame so that the losing instance of each pair has gone.
    Frame();
    EXPECT_EQ(FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Replacer>().size(), 1u);
  }
  EXPECT_EQ(Keeper::instance.Get(), firstKeeper) << "the first keeper stays";
  EXPECT_NE(Replacer::instance.Get(), firstReplacer) << "each newcomer replaced the older one";
}

}  // namespace

namespace {

TEST_F(SceneFlowTest, AdvertsLoadDuringTheCountdownAndServicesSurviveTheMainMenuLoad) {
  ASSERT_TRUE(Boot("Splash"));
  // At 1.5 s the splash is still counting, so the advert's log line must come before the main
  // menu. The next four seconds carry the clock past the load at 5 s.
  StepSeconds(1.5f);
  EXPECT_TRUE(LogHas("Interstitial ad loaded.")) << "headless runs answer in frame time";
  StepSeconds(4.0f);
  ASSERT_EQ(SceneName(), "MainMenu");
  EXPECT_NE(Find("AdsCallerManager"), nullptr);
}

}  // namespace

namespace {

TEST_F(SceneFlowTest, PressesGoThroughTheHitTestSoCoveredControlsCannotBePressed) {
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  {
    Runtime::BuildScope scope;
    auto* overlay = Object::Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 100;
    auto* rt = overlay->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the image over the whole canvas, so
    // StartGame is under it wherever it lies.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    overlay->AddComponent<Image>();
  }
  // Asks the driver itself, because its result tells a covered button from other outcomes.
  EXPECT_EQ(driver().Press("StartGame"), kw::app::HeadlessDriver::PressResult::Covered);
  Object::Destroy(Find("Overlay"));
  Frame();
  EXPECT_EQ(driver().Press("StartGame"), kw::app::HeadlessDriver::PressResult::Done);
  StepFrames(2);
  EXPECT_EQ(SceneName(), "levelSelect");
}

}  // namespace

namespace {

TEST_F(SceneFlowTest, HeadlessSessionsWalkTheFrameAWindowWouldDraw) {
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  // The null renderer still counts its draw calls. A lower bound is enough to show that the
  // drawing walk ran, without tying the test to the menu's exact contents.
  EXPECT_GT(session().nullRenderer()->drawCalls(), 4) << "the placeholder's texts and buttons are drawn";
}

}  // namespace
