/*
 * Compares what the analytics layer writes to the log with what reaches the SDK's event file,
 * since the two can differ. The fixture points the SDK at a directory per test; a typical test
 * adds a layer, runs a frame so that its Start initialises the SDK, calls the static operations
 * and reads back the new lines of analytics.jsonl. The static flag initiatedOnce decides whether
 * level events are sent or only logged. Further tests cover a layer replaced by a second one and
 * an SDK that InitGA has initialised first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/analytics/CustomAnalytics.h"
#include "game/analytics/InitGA.h"
#include "support/EngineFixture.h"

using namespace kw::engine;
using kw::game::CurrencySourceOfGain;
using kw::game::CurrencySourceOfLoss;
using kw::game::CustomAnalytics;
using kw::game::InitGA;
using nlohmann::json;
namespace sdk = kw::sdk;
namespace fs = std::filesystem;

namespace {

class CustomAnalyticsTest : public kw::test::EngineFixture {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and tests from sharing a directory. It
    // is emptied first, so lines left by an earlier process with the same id are not counted.
    dir_ = fs::temp_directory_path() /
           ("kw-analytics-game-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Both statics survive from the previous test. With a leftover instance the first layer added
    // here would count as a second one, and that path sets the flag at once.
    CustomAnalytics::initiatedOnce = false;
    CustomAnalytics::Instance(nullptr);
    sdk::Analytics::Configure({.dataDir = dir_});
  }
  void TearDown() override {
    sdk::Analytics::Configure({});
    CustomAnalytics::initiatedOnce = false;
    fs::remove_all(dir_);
  }

  // Game events the SDK has written since the last call (session lines left out).
  std::vector<json> NewEvents() {
    sdk::Analytics::Flush();
    std::vector<json> out;
    std::ifstream in(dir_ / "analytics.jsonl");
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) {
      // Session lines are counted here even though they are left out below, so linesSeen_ stays a
      // position in the file. With 3 lines seen and 5 in the file, the first 3 are skipped, 2 are
      // parsed and linesSeen_ becomes 5.
      if (n++ < linesSeen_) continue;
      json j = json::parse(line);
      if (j["kind"] != "session_start" && j["kind"] != "session_end") out.push_back(j);
    }
    linesSeen_ = n;
    return out;
  }
  std::vector<std::string> LogTexts() {
    std::vector<std::string> out;
    for (auto& l : log().Lines()) out.push_back(l.text);
    return out;
  }
  CustomAnalytics* AddLayer(const char* name = "Analytics") {
    return Object::Create(name)->AddComponent<CustomAnalytics>();
  }

  fs::path dir_;
  size_t linesSeen_ = 0;
};

TEST_F(CustomAnalyticsTest, LevelOperationsSendDesignThenProgressionAndLogBoth) {
  AddLayer();
  Frame();  // Start initialises the SDK
  ASSERT_TRUE(CustomAnalytics::initiatedOnce);
  // Moves the read position past whatever start-up wrote, so that each case below sees just its
  // own two events.
  NewEvents();

  struct Case {
    void (*op)(int);
    int number;
    const char* designId;
    const char* status;
    const char* progressionLog;
  };
  const Case cases[] = {
      {CustomAnalytics::LevelIsStarted, 3, "Level_3_S", "start", "Level Progression Event : Level 3 : Start in 0 seconds"},
      {CustomAnalytics::LevelIsCompleted, 7, "Level_7_C", "complete", "Level Progression Event : Level 7 : Complete in 0 seconds"},
      {CustomAnalytics::LevelIsFailed, 150, "Level_150_F", "fail", "Level Progression Event : Level 150 : Fail in 0 seconds"},
      // A skip sends the design event of a start; only the status differs.
      {CustomAnalytics::LevelIsSkipped, 12, "Level_12_S", "skip", "Level Progression Event : Level 12 : Skip in 0 seconds"},
      {CustomAnalytics::LevelIsStarted, -1, "Level_-1_S", "start", "Level Progression Event : Level -1 : Start in 0 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designId);
    log().Clear();
    c.op(c.number);
    // The whole log is compared, so an extra line or a swapped order fails. Numbers pass through
    // unchanged, -1 included, and the event file carries the bare number as text.
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{std::string("Analytics: ") + c.designId, c.progressionLog}));
    auto events = NewEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["kind"], "design");
    EXPECT_EQ(events[0]["event_id"], c.designId);
    EXPECT_EQ(events[1]["kind"], "progression");
    EXPECT_EQ(events[1]["status"], c.status);
    EXPECT_EQ(events[1]["progression"], std::to_string(c.number));
    EXPECT_EQ(events[1]["score"], 0);
  }
}

TEST_F(CustomAnalyticsTest, EventsBeforeAnyInstanceStartedAreLoggedButNotSent) {
  AddLayer();  // created, not yet started
  CustomAnalytics::LevelIsStarted(3);
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Analytics: Level_3_S",
                                                  "Level Progression Event : Level 3 : Start in 0 seconds"}));
  Frame();
  EXPECT_TRUE(NewEvents().empty()) << "not queued for later either";

  // Resource events skip the flag; the SDK itself refuses them until it is initialised.
  CustomAnalytics::initiatedOnce = false;
  // The frame above initialised the SDK, so clearing the flag alone would let this event through;
  // shutting down makes the SDK the one that drops it.
  sdk::Analytics::Shutdown();
  log().Clear();
  CustomAnalytics::GotCoins(600, CurrencySourceOfGain::LevelComplete, 7);
  EXPECT_TRUE(LogHas("Resource Event : Coins 600 : Source to LevelComplete : 7"));
  EXPECT_TRUE(LogHas("Analytics SDK: not initialised; resource event \"LevelComplete\" dropped"));
}

TEST_F(CustomAnalyticsTest, SecondInstanceReplacesTheFirstAndSendsAtOnce) {
  SceneManager::Register("MainMenu", 1, [] {});
  SceneManager::Register("levelSelect", 2, [] {});
  runtime().Boot(1);
  CustomAnalytics* first = AddLayer("First");
  Frame();
  ASSERT_EQ(log().Count("Analytics SDK: initialised"), 1);

  CustomAnalytics::initiatedOnce = false;  // as if the first had never sent
  CustomAnalytics* second = AddLayer("Second");
  // Set during creation, with no frame in between: a layer that finds an earlier instance may send
  // straight away.
  EXPECT_TRUE(CustomAnalytics::initiatedOnce);
  EXPECT_EQ(CustomAnalytics::Instance(), second);
  NewEvents();
  CustomAnalytics::LevelIsFailed(4);  // before the newcomer has started
  EXPECT_EQ(NewEvents().size(), 2u);

  Ref<CustomAnalytics> firstRef(first);
  SceneManager::LoadScene("levelSelect");
  Frame();
  EXPECT_FALSE(firstRef) << "the older instance's object is destroyed";
  EXPECT_EQ(CustomAnalytics::Instance(), second) << "the newcomer survives the scene load";
  EXPECT_EQ(log().Count("Analytics SDK: initialised"), 1);
  // The newcomer does not even try to initialise again. With InitGA, in the last test, the attempt
  // is made and ignored.
  EXPECT_FALSE(LogHas("already initialised"));
}

// The second layer sets the flag on creation although nothing has initialised the SDK yet. The
// flag is therefore no proof of initialisation, and the surviving layer still has to do it once it
// starts.
TEST_F(CustomAnalyticsTest, ReplacedBeforeItStartedStillLeavesTheSdkInitialised) {
  AddLayer("First");
  AddLayer("Second");  // same frame: the first is destroyed before it ever starts
  Frame();
  EXPECT_TRUE(sdk::Analytics::IsInitialized());
  NewEvents();
  CustomAnalytics::LevelIsCompleted(2);
  EXPECT_EQ(NewEvents().size(), 2u);
}

TEST_F(CustomAnalyticsTest, SpacesBecomeUnderscoresInEventAndLog) {
  AddLayer();
  Frame();
  NewEvents();
  // The trailing space matters: nothing is trimmed, so it becomes an underscore as well.
  CustomAnalytics::eventMessage("Garage opened twice ");
  EXPECT_TRUE(LogHas("Analytics: Garage_opened_twice_"));
  auto events = NewEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event_id"], "Garage_opened_twice_");
}

TEST_F(CustomAnalyticsTest, ResourceAndAdEventsCarryTheirFields) {
  AddLayer();
  Frame();
  NewEvents();
  log().Clear();
  CustomAnalytics::GotCoins(1000, CurrencySourceOfGain::MenuRewardAdd, 0);
  CustomAnalytics::LostCoins(500, CurrencySourceOfLoss::ModificationCamber, 3);
  CustomAnalytics::AdCall(sdk::AdAction::Show, sdk::AdType::Interstitial, "house", "level_end");
  // AdCall adds no log line, so three events leave two lines. The level number goes out as text in
  // item_id.
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Resource Event : Coins 1000 : Source to MenuRewardAdd : 0",
                                                  "Resource Event : Coins 500 : Sink to ModificationCamber : 3"}));
  auto events = NewEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["flow"], "source");
  EXPECT_EQ(events[0]["currency"], "Coins");
  EXPECT_EQ(events[0]["amount"], 1000.0);
  EXPECT_EQ(events[0]["item_type"], "MenuRewardAdd");
  EXPECT_EQ(events[0]["item_id"], "0");
  EXPECT_EQ(events[1]["flow"], "sink");
  EXPECT_EQ(events[1]["item_type"], "ModificationCamber");
  EXPECT_EQ(events[1]["item_id"], "3");
  EXPECT_EQ(events[2]["kind"], "ad");
  EXPECT_EQ(events[2]["action"], "show");
  EXPECT_EQ(events[2]["ad_type"], "interstitial");
  EXPECT_EQ(events[2]["ad_sdk"], "house");
  EXPECT_EQ(events[2]["placement"], "level_end");
}

TEST_F(CustomAnalyticsTest, StatusOrFlowOutsideTheEnumerationLogsItsNumber) {
  // No layer is added, as the log text alone is under test; a value without a name is printed as
  // its integer.
  CustomAnalytics::LevelProgressionGAPROG(5, 0, static_cast<sdk::ProgressionStatus>(9));
  CustomAnalytics::ResourcesEventsGA(static_cast<sdk::ResourceFlowType>(-2), 10, "VehiclePurchase", 1);
  EXPECT_TRUE(LogHas("Level Progression Event : Level 5 : 9 in 0 seconds"));
  EXPECT_TRUE(LogHas("Resource Event : Coins 10 : -2 to VehiclePurchase : 1"));
}

TEST_F(CustomAnalyticsTest, InitGAInitialisesOnStartAndASecondInitIsIgnored) {
  Object::Create("GA")->AddComponent<InitGA>();
  EXPECT_FALSE(sdk::Analytics::IsInitialized());
  Frame();
  EXPECT_TRUE(sdk::Analytics::IsInitialized());
  EXPECT_FALSE(CustomAnalytics::initiatedOnce) << "InitGA leaves the layer's flag alone";
  AddLayer();
  Frame();
  EXPECT_TRUE(CustomAnalytics::initiatedOnce);
  EXPECT_EQ(log().Count("Analytics SDK: initialised"), 1);
  EXPECT_TRUE(LogHas("Analytics SDK: already initialised; ignored"));
}

}  // namespace
