/*
 * Checks the ads service through its settings text, its load and show calls, and a whole game
 * session. The service is reached through a shared Get(), so the fixture resets it on both sides
 * of each test. Part of the work happens on a worker thread while load results are handed over on
 * the main thread, so a test waits for the worker, runs a frame and only then reads what its
 * callbacks recorded.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Runtime.h"
#include "api/ads_sdk.h"
#include "sdk/ads/AdsService.h"
#include "support/EngineFixture.h"

using namespace kw;
using namespace kw::engine;

namespace {

// A bad item is named in the log and skipped, and the items after it still apply. Here latency
// keeps its default and "bogus" has no value, so five items give exactly two lines.
TEST(AdsSettingsTest, ParsesItemsAndNamesABadOne) {
  auto capture = std::make_shared<CaptureSink>();
  Log::AddSink(capture);
  auto s = sdk::AdsSettings::Parse("fill=0.8,latency=abc,error=network,answers=twice,bogus");
  EXPECT_DOUBLE_EQ(s.fill, 0.8);
  EXPECT_DOUBLE_EQ(s.latency, sdk::AdsSettings{}.latency);
  EXPECT_EQ(s.loadError, sdk::AdError::kNetwork);
  EXPECT_EQ(s.answers, sdk::AdsAnswers::Twice);
  EXPECT_EQ(capture->Count("'latency=abc'"), 1);
  EXPECT_EQ(capture->Count("'bogus'"), 1);
  EXPECT_EQ(capture->Lines().size(), 2u);
  // Sinks are registered globally; left in place, this one would go on collecting the lines of
  // later tests.
  Log::RemoveSink(capture);
}

// Zero latency and a fixed seed keep the tests quick and repeatable.
class AdsServiceTest : public kw::test::EngineFixture {
 protected:
  AdsServiceTest() {
    sdk::AdsService::Get().Reset();
    sdk::AdsSettings s;
    s.latency = 0;
    s.seed = 3;
    sdk::AdsService::Get().Configure(s);
  }
  ~AdsServiceTest() override { sdk::AdsService::Get().Reset(); }
  void Step() {
    // The order matters: the worker finishes first, so the frame that follows can deliver its
    // results on the main thread.
    sdk::AdsService::Get().WaitIdle();
    Frame();
  }
};

TEST_F(AdsServiceTest, CallbacksArriveOnTheRightThreads) {
  const auto mainId = std::this_thread::get_id();
  // A default thread id stands for no thread, so an id still in that state means its callback has
  // not run.
  std::thread::id initThread, rewardThread, loadThread;
  sdk::MobileAds::Initialize([&](const sdk::InitializationStatus&) { initThread = std::this_thread::get_id(); });
  std::shared_ptr<sdk::RewardedInterstitialAd> ad;
  sdk::RewardedInterstitialAd::Load("unit/r", sdk::AdRequest::Builder().Build(),
                                    [&](std::shared_ptr<sdk::RewardedInterstitialAd> a, const sdk::LoadAdError*) {
                                      loadThread = std::this_thread::get_id();
                                      ad = a;
                                    });
  Step();
  ASSERT_TRUE(ad);
  EXPECT_NE(initThread, mainId);
  EXPECT_EQ(loadThread, mainId);
  ad->Show([&](const sdk::Reward&) { rewardThread = std::this_thread::get_id(); });
  EXPECT_FALSE(ad->CanShowAd()) << "each advert shows once";
  for (int i = 0; i < 320; ++i) Step();
  // The last frame may have given the worker more to do. Waiting here lets the reward callback
  // finish writing before its thread id is read.
  sdk::AdsService::Get().WaitIdle();
  // Checked first, because a reward that never came would also differ from the main thread's id.
  EXPECT_NE(rewardThread, std::thread::id());
  EXPECT_NE(rewardThread, mainId);
  auto* canvas = Object::Find("AdsCanvas");
  ASSERT_NE(canvas, nullptr);
  // The high order puts the advert above canvases with lower ones, and being persistent keeps its
  // canvas through a scene load.
  EXPECT_GE(canvas->GetComponent<Canvas>()->sortingOrder, 1000);
  EXPECT_TRUE(canvas->isPersistent());
}

TEST_F(AdsServiceTest, OfflineAndNoFillLoadsFail) {
  struct Case {
    bool offline;
    double fill;
    int code;
  };
  // Each case has a single cause: the first is offline with full fill, the second online with no
  // fill, so the codes cannot be confused.
  for (Case c : {Case{true, 1.0, sdk::AdError::kNetwork}, Case{false, 0.0, sdk::AdError::kNoFill}}) {
    Device::Headless().reachability =
        c.offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
    sdk::AdsSettings s;
    s.latency = 0;
    s.fill = c.fill;
    sdk::AdsService::Get().Configure(s);
    // The starting value means no answer came, and -2 means an answer without an error, so a
    // failed check shows which of the two happened.
    int code = -1;
    sdk::InterstitialAd::Load("unit/i", sdk::AdRequest::Builder().Build(),
                              [&](std::shared_ptr<sdk::InterstitialAd>, const sdk::LoadAdError* e) {
                                code = e ? e->GetCode() : -2;
                              });
    Step();
    EXPECT_EQ(code, c.code);
  }
  // Reachability belongs to the headless device, which resetting the ads service is not relied on
  // to restore, so it is put back by hand.
  Device::Headless().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace

#include "app/lib/GameSession.h"
#include "engine/core/RunContext.h"
#include "sdk/consent/ConsentService.h"

namespace {

TEST(AdsCommandLineTest, SessionAppliesTheAdsAndConsentSettings) {
  // The checks after the session make fresh services; in a context of their own they
  // end with the test, the ads worker thread among them, instead of staying in the
  // process for every later test.
  kw::engine::RunContext context;
  kw::app::Options options;
  options.headless = true;
  options.ads = "fill=0.25,latency=0,answers=never";
  options.consent = "region=eea";
  {
    // The session lives only in this block. Its end at the closing brace is what the checks below
    // depend on.
    std::string error;
    auto session =
        kw::app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    ASSERT_TRUE(session) << error;
    EXPECT_DOUBLE_EQ(kw::sdk::AdsService::Get().settings().fill, 0.25);
    EXPECT_EQ(kw::sdk::AdsService::Get().settings().answers, kw::sdk::AdsAnswers::Never);
    EXPECT_TRUE(kw::sdk::ConsentService::Get().settings().regulatedRegion);
  }
  // Ending the session starts the services afresh.
  EXPECT_DOUBLE_EQ(kw::sdk::AdsService::Get().settings().fill, kw::sdk::AdsSettings{}.fill);
  EXPECT_FALSE(kw::sdk::ConsentService::Get().settings().regulatedRegion);
}

}  // namespace
