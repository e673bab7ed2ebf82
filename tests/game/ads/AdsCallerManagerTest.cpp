/*
 * Runs the adverts manager against a simulated advert service and checks loading, showing,
 * rewards, banners, expiry and lifetime. Saved integers carry most of the conversation: tests set
 * flags such as "PServicesDB" and "LowerDvc" beforehand, and read the outcome of a rewarded advert
 * back from "RewardWacthed". The service answers from a worker thread and the manager applies
 * those answers in a later frame, so a test has to step frames between asking for an advert and
 * checking it. StartedManager returns a manager whose start-up has been stepped through, while
 * MakeManager leaves the stepping to the test.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/AdsFixture.h"
#include "sdk/ads/AdOverlay.h"

using namespace kw;
using namespace kw::engine;
using game::AdsCallerManager;

namespace {

class AdsManagerTest : public kw::test::AdsFixture {};

TEST_F(AdsManagerTest, StartUpLoadsEveryFormatWithTheConsentChoice) {
  // Must be set before the manager is made, because the extra sent with its requests is read once
  // at creation.
  Prefs::SetInt("npa", 0);
  // The first argument turns banners on and the second adds the rectangle banner.
  auto* m = StartedManager(true, true);
  EXPECT_EQ(Loads("unit/rewarded"), 1);
  EXPECT_EQ(Loads("unit/banner"), 1);
  EXPECT_EQ(Loads("unit/rectangle"), 1);
  EXPECT_EQ(Loads("unit/small"), 1);
  EXPECT_EQ(Loads("unit/interstitial"), 1);
  EXPECT_EQ(Loads("unit/appopen"), 1);
  EXPECT_TRUE(m->interstitialAd && m->rewardedInterstitialAd && m->appOpenAd);
  EXPECT_TRUE(LogHas("Interstitial ad loaded."));
  EXPECT_TRUE(LogHas("Banner ad loaded."));
  EXPECT_EQ(Prefs::GetInt("AdScreenShow"), 1);
  // Top-left banner shown by the poll; rectangle and small banner hidden.
  EXPECT_TRUE(m->bannerView->visible());
  EXPECT_FALSE(m->RectangleBanner->visible());
  EXPECT_FALSE(m->SmallBanner->visible());
  auto& req = service().loads().front().request;
  EXPECT_TRUE(req.HasKeyword("game"));
  EXPECT_EQ(req.Extra("npa"), "0");
  // A stored 0 means consent, so the adapter flag is the opposite of the number.
  EXPECT_EQ(sdk::MediationAdapter::Consent("gdpr.consent"), true);

  // A later "npa" changes flags and keyword; the extra keeps the value read at creation.
  Prefs::SetInt("npa", 1);
  // Any new load would do here; it makes the manager build another request, so the values sent
  // after the change can be compared with the first ones.
  m->RequestInterstitial();
  auto& later = service().loads().back().request;
  EXPECT_FALSE(later.HasKeyword("game"));
  EXPECT_EQ(later.Extra("npa"), "0");
  EXPECT_EQ(sdk::MediationAdapter::Consent("privacy.consent"), false);
}

// Each operation against the services flag and reachability.
TEST_F(AdsManagerTest, ServingGates) {
  auto* m = StartedManager(true, true);
  auto& svc = service();
  struct Row {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> op;
    // Read just before and just after the operation. It is a load count for requests and a 0 or 1
    // for things that show.
    std::function<int()> probe;  // changes when the operation acted
    bool servicesGate, reachGate;
  };
  auto loads = [&] { return static_cast<int>(svc.loads().size()); };
  auto none = [] {};
  auto showing = [&] { return svc.fullScreenShowing() ? 1 : 0; };
  // An advert can be shown only once and each round destroys what it used, so the show rows load a
  // new one first. The two steps let the answer arrive.
  auto freshInterstitial = [&] {
    m->RequestInterstitial();
    Step(2);
  };
  auto freshRewarded = [&] {
    m->RequestAndLoadRewardedInterstitialAd();
    Step(2);
  };
  // The last two values of a row say whether the services flag and being offline stop the
  // operation. Loading the app-open advert and showing an interstitial are stopped by neither. The
  // banner rows hide the banner first, so that showing it changes the probe.
  std::vector<Row> rows = {
      {"InitBanner", none, [&] { m->InitBanner(); }, loads, true, true},
      {"InitSamllBanner", none, [&] { m->InitSamllBanner(); }, loads, true, true},
      {"RequestBanner_2", none, [&] { m->RequestBanner_2(); }, loads, true, true},
      {"RequestInterstitial", none, [&] { m->RequestInterstitial(); }, loads, true, true},
      {"RequestAndLoadRewardedInterstitialAd", none, [&] { m->RequestAndLoadRewardedInterstitialAd(); }, loads,
       true, true},
      {"RequestAndLoadAppOpenAd", none, [&] { m->RequestAndLoadAppOpenAd(); }, loads, false, false},
      {"ShowBanner", [&] { m->HideBanner(); }, [&] { m->ShowBanner(); },
       [&] { return m->bannerView->visible() ? 1 : 0; }, true, true},
      {"ShowBanner_2", [&] { m->HideBanner_2(); }, [&] { m->ShowBanner_2(); },
       [&] { return m->RectangleBanner->visible() ? 1 : 0; }, true, true},
      {"ShowSmallBanner", [&] { m->HideSamllBanner(); }, [&] { m->ShowSmallBanner(); },
       [&] { return m->SmallBanner->visible() ? 1 : 0; }, true, true},
      {"ShowInterstitial", freshInterstitial, [&] { m->ShowInterstitial(); }, showing, false, false},
      {"RewardedAdShowMultiple", freshRewarded, [&] { m->RewardedAdShowMultiple(); }, showing, true, true},
      {"RewardedAdShow_Menu", freshRewarded, [&] { m->RewardedAdShow_Menu(0); }, showing, true, true},
  };
  enum Condition { kAllowed, kServicesOff, kOffline };
  // Twelve operations under three conditions give 36 rounds, all with the same manager, so each
  // round has to restore what the one before it changed.
  for (auto& row : rows) {
    for (Condition c : {kAllowed, kServicesOff, kOffline}) {
      SCOPED_TRACE(std::string(row.name) + " condition " + std::to_string(c));
      // Serving is allowed again before the preparation runs, since loading an advert for the
      // round is itself stopped by the conditions under test.
      Prefs::SetInt("PServicesDB", 0);
      ResetDevice();
      row.prepare();
      if (c == kServicesOff) Prefs::SetInt("PServicesDB", 1);
      if (c == kOffline) Device::Headless().reachability = NetworkReachability::NotReachable;
      // Taken after the preparation, so loads made there are not mistaken for the operation's own.
      int before = row.probe();
      row.op();
      bool acted = row.probe() != before;
      // A condition matters only if the row lists it. ShowInterstitial while offline has both
      // gates false, so it is expected to act, whereas InitBanner in the same condition is
      // expected to do nothing.
      bool gated = (c == kServicesOff && row.servicesGate) || (c == kOffline && row.reachGate);
      EXPECT_EQ(acted, !gated);
      // Leave no advert on screen for the next row.
      if (m->interstitialAd) m->interstitialAd->Destroy();
      if (m->rewardedInterstitialAd) m->rewardedInterstitialAd->Destroy();
      Step(1);
    }
  }
}

TEST_F(AdsManagerTest, PollTakesOneDeferredInterstitialPerFrameInKeyOrder) {
  auto* m = StartedManager(false);
  const int loadsBefore = Loads("unit/interstitial");
  // The flags are set in the reverse of the order in which they are served, pause, then complete,
  // then failed, so the result cannot come from the order of writing.
  Prefs::SetInt("LvlFailedAdCallDB", 1);
  Prefs::SetInt("LvlCompleteAdCallDB", 1);
  Prefs::SetInt("PauseAdCallDB", 1);
  Prefs::SetInt("RewardAdCallDB", 1);
  Frame();
  EXPECT_EQ(Prefs::GetInt("PauseAdCallDB"), 0);
  EXPECT_EQ(Prefs::GetInt("LvlCompleteAdCallDB"), 1);
  EXPECT_EQ(Prefs::GetInt("LvlFailedAdCallDB"), 1);
  EXPECT_EQ(Prefs::GetInt("RewardAdCallDB"), 0) << "the rewarded request does not wait for the others";
  // Three interstitial requests were waiting, but a single frame opens just one; the others keep
  // their flags for later frames.
  EXPECT_EQ(Lines("Interstitial ad opening."), 1);
  Frame();
  EXPECT_EQ(Prefs::GetInt("LvlCompleteAdCallDB"), 0);
  EXPECT_EQ(Prefs::GetInt("LvlFailedAdCallDB"), 1);
  // Serving the second flag clears it even though its advert cannot be shown. The request is used
  // up by starting a load, not kept until an advert is ready.
  EXPECT_EQ(Loads("unit/interstitial"), loadsBefore + 1) << "the shown advert cannot show again: reload";
  Frame();
  EXPECT_EQ(Prefs::GetInt("LvlFailedAdCallDB"), 0);
  (void)m;
}

TEST_F(AdsManagerTest, InterstitialReloadsFiveSecondsAfterAShowAndOnAnEarlySecondCall) {
  auto* m = StartedManager(false);
  const int base = Loads("unit/interstitial");
  EXPECT_TRUE(m->ShowInterstitial());
  EXPECT_NE(Object::Find("AdOverlay"), nullptr);
  // The press fails because there is nothing to close yet, which also shows that the overlay does
  // not offer its close button from the start.
  EXPECT_FALSE(PressObject("AdClose")) << "an interstitial can be closed after 2 s";
  StepTime(2.05f);
  EXPECT_TRUE(PressObject("AdClose"));
  Step(1);
  EXPECT_TRUE(LogHas("Interstitial ad closed."));
  EXPECT_FALSE(m->ShowInterstitial()) << "second call within 5 s";
  // The early call shows nothing and reports false, but it asks for a new advert at once, without
  // waiting for the timer.
  EXPECT_EQ(Loads("unit/interstitial"), base + 1);
  StepTime(3.0f);
  // About 2.05 s had passed since the show, so three more seconds carry the clock over the 5 s
  // mark and the timer adds its own load to the one made by the early call.
  EXPECT_EQ(Loads("unit/interstitial"), base + 2) << "the delayed reload of the first call";
  EXPECT_TRUE(m->interstitialAd && m->interstitialAd->CanShowAd());
  EXPECT_TRUE(LogHas("Interstitial ad received a paid event. (currency: USD, value: "));
}

// Every status line of the three full-screen formats, letter for letter.
TEST_F(AdsManagerTest, FullScreenEventLines) {
  auto* m = StartedManager(false);
  // One table row per format: how to reach the advert it holds, how to show and reload it, and the
  // texts it should log.
  struct Format {
    const char* name;
    // A function and not a pointer, because a reload replaces the advert object the manager holds.
    std::function<sdk::FullScreenAd*()> held;
    std::function<void()> show;
    std::function<void()> reload;
    std::vector<std::string> opened;  // opening, impression, click, closed, paid, failed to show
  };
  const std::vector<Format> formats = {
      {"interstitial", [&] { return m->interstitialAd.get(); }, [&] { m->ShowInterstitial(); },
       [&] { m->RequestInterstitial(); },
       {"Interstitial ad opening.", "Interstitial ad recorded an impression.", "Interstitial ad recorded a click.",
        "Interstitial ad closed.", "Interstitial ad received a paid event.",
        "Interstitial ad failed to show with error: "}},
      {"rewarded", [&] { return m->rewardedInterstitialAd.get(); }, [&] { m->RewardedAdShowMultiple(); },
       [&] { m->RequestAndLoadRewardedInterstitialAd(); },
       {"Rewarded interstitial ad opening.", "Rewarded interstitial ad recorded an impression.",
        "Rewarded interstitial ad recorded a click.", "Rewarded interstitial ad closed.",
        "Rewarded interstitial ad received a paid event.", "Rewarded interstitial ad failed to show with error: "}},
      {"app open", [&] { return m->appOpenAd.get(); }, [&] { m->ShowAppOpenAd(); },
       [&] { m->RequestAndLoadAppOpenAd(); },
       {"App open ad opened.", "App open ad recorded an impression.", "App open ad recorded a click.",
        "App open ad closed.", "App open ad received a paid event.", "App open ad failed to show with error: "}},
  };
  EXPECT_EQ(Lines("App Open ad loaded. Please background the app and return."), 1);
  // The app-open request is the last one sent at start-up, which is why it is found at the end of
  // the list.
  EXPECT_EQ(service().loads().back().adUnitId, "unit/appopen");
  ASSERT_TRUE(m->appOpenAd);
  EXPECT_EQ(m->appOpenAd->orientation(), sdk::ScreenOrientation::LandscapeLeft);
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    // Each count below is for one format, so lines from start-up and from the formats before it
    // have to go first.
    log().Clear();
    sdk::FullScreenAd* ad = f.held();
    ASSERT_TRUE(ad && ad->CanShowAd());
    // Kept before showing, because closing may lead to a reload that replaces the advert the
    // pointer refers to.
    const long long value = ad->content().valueMicros;
    f.show();
    ASSERT_TRUE(ad->showing());
    EXPECT_EQ(Lines(f.opened[0]), 1);
    EXPECT_EQ(Lines(f.opened[1]), 1);
    // The paid event arrives with the show itself, before any click or close, and carries the
    // value of this very advert.
    EXPECT_EQ(Lines(f.opened[4] + " (currency: USD, value: " + std::to_string(value)), 1);
    ASSERT_TRUE(PressObject("AdCard"));
    EXPECT_EQ(Lines(f.opened[2]), 1);
    // Just over the 2 s after which the close button can be pressed.
    StepTime(2.05f);
    ASSERT_TRUE(PressObject("AdClose"));
    EXPECT_EQ(Lines(f.opened[3]), 1);
    Step(2);

    // The failure is switched on before the reload and stays on through the show, so the advert
    // loads normally and only showing it goes wrong.
    Configure([](sdk::AdsSettings& s) { s.showError = true; });
    f.reload();
    Step(2);
    f.show();
    EXPECT_EQ(Lines(f.opened[5] + "Internal error: the ad could not be shown (injected)."), 1);
    Configure([](sdk::AdsSettings&) {});
    f.reload();
    Step(2);
  }
}

// Service callbacks from its worker thread write nothing themselves: their work runs in
// the next main-thread frame.
TEST_F(AdsManagerTest, WorkerCallbacksOnlyQueue) {
  auto* m = MakeManager(false);
  // Waiting for the worker after each frame makes sure its callback has finished before the loop
  // checks again. The limit of 60 frames turns a service that never starts into a failed assertion
  // instead of an endless loop.
  for (int i = 0; i < 60 && !service().initialized(); ++i) {
    Frame();
    service().WaitIdle();  // the completion has run on the worker
  }
  ASSERT_TRUE(service().initialized());
  // The service is ready, but no frame has run since then, so the queued work that sends the loads
  // has not been reached.
  EXPECT_TRUE(service().loads().empty()) << "the start-up loads wait for the main thread";
  Frame();
  // A single frame is enough to run the queued start-up work.
  EXPECT_EQ(service().LoadCount("rewarded_interstitial"), 1);
  Step(2);

  ASSERT_TRUE(m->rewardedInterstitialAd);
  m->RewardedAdShowMultiple();
  auto* overlay = Object::Find("AdOverlay")->GetComponent<sdk::AdOverlay>();
  while (!overlay->rewardEarned()) Frame();
  // Without this wait a 0 below could just mean that the worker had not reported yet. With it, the
  // 0 proves that the report was queued and not written from the worker.
  service().WaitIdle();  // the reward has been reported on the worker
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0);
  Frame();
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 1);
}

// ---------------------------------------------------------------- "RewardWacthed"

class RewardTest : public kw::test::AdsFixture {};

TEST_F(RewardTest, EarnedAfterTheCountdownClosedEarlyEarnsNothing) {
  auto* m = StartedManager(false);
  m->RewardedAdShowMultiple();
  // Four seconds is past the point where the advert can be closed but short of the countdown,
  // which ends at about five.
  StepTime(4.0f);
  ASSERT_TRUE(PressObject("AdClose"));
  Step(3);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0) << "closed before the reward: no answer";
  EXPECT_TRUE(LogHas("Rewarded interstitial ad closed."));
  ASSERT_TRUE(m->rewardedInterstitialAd && m->rewardedInterstitialAd->CanShowAd()) << "reloaded on close";

  m->RewardedAdShowMultiple();
  // Now the countdown has run out, and the reward is stored while the advert is still open.
  StepTime(5.1f);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 1);
}

TEST_F(RewardTest, NoAdvertHandsBackTwoAndTheMenuReward) {
  Runtime::Get().Boot(0);  // build index 0 holds the menu controller here
  auto* menuObject = Object::Create("Menu");
  auto* controller = menuObject->AddComponent<game::MenuController>();
  auto* line = Object::Create("Line");
  controller->RewardedFailedText = line->AddComponent<Text>();
  // Starts hidden, so finding it active later proves that the manager switched it on.
  line->SetActive(false);
  // With nothing to fill requests, the manager starts up normally but never holds an advert.
  Configure([](sdk::AdsSettings& s) { s.fill = 0; });
  auto* m = StartedManager(false);
  m->RewardedAdShowMultiple();
  // The answer 2 is stored within the call, so a screen waiting for the result is not left hanging
  // when no advert can play.
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 2);
  EXPECT_TRUE(line->activeSelf());
  EXPECT_EQ(line->GetComponent<Text>()->text, "Video Not Available at this time! Try Again Later.");
  StepTime(3.1f);
  // The message takes itself away again after about three seconds.
  EXPECT_FALSE(line->activeSelf());
  Object::Destroy(menuObject);
  // Destruction takes effect in a later step, so the object is really gone before the next
  // request.
  Step(1);
  m->RewardedAdShowMultiple();  // a controller that is gone is skipped
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 2);
}

// The argument picks the reward tier: 0 adds 500 cash and stores 1, while 1 adds 1000, taking the
// total to 1500, and stores 2. In this variant 2 is thus a paid result, unlike the 2 that
// RewardedAdShowMultiple stores for no advert.
TEST_F(RewardTest, MenuVariantTiersAndServicesFlag) {
  Runtime::Get().Boot(1);
  auto* m = StartedManager(false);
  m->RewardedAdShow_Menu(0);
  StepTime(5.2f);
  EXPECT_EQ(Prefs::GetInt("CashDB"), 500);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 1);
  PressObject("AdClose");
  // Gives the reload that follows closing time to arrive, since the next call needs a new advert.
  Step(3);
  m->RewardedAdShow_Menu(1);
  StepTime(5.2f);
  EXPECT_EQ(Prefs::GetInt("CashDB"), 1500);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 2);
  PressObject("AdClose");
  Step(1);

  // Drops the advert directly, so the calls below take the path for having none.
  m->rewardedInterstitialAd.reset();
  Prefs::SetInt("RewardWacthed", 0);
  Prefs::SetInt("PServicesDB", 1);
  m->RewardedAdShowMultiple();
  m->RewardedAdShow_Menu(0);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0) << "nothing is stored while the services flag is set";
  Prefs::SetInt("PServicesDB", 0);
  m->RewardedAdShow_Menu(0);
  // With serving allowed again, the same call in the main menu answers 3, its own code for no
  // advert.
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 3);
}

TEST_F(RewardTest, RewardReportedTwicePaysOnce) {
  Runtime::Get().Boot(1);
  Configure([](sdk::AdsSettings& s) { s.rewardTwice = true; });
  auto* m = StartedManager(false);
  m->RewardedAdShow_Menu(0);
  StepTime(5.2f);
  // Tier 0 pays 500, so a second payment would show up here as 1000.
  EXPECT_EQ(Prefs::GetInt("CashDB"), 500);
  PressObject("AdClose");
  Step(3);

  m->RewardedAdShowMultiple();
  StepTime(5.05f);
  Step(1);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 1);
  // Writing 1 over 1 would go unnoticed, so the value is cleared first and any late second report
  // becomes visible.
  Prefs::SetInt("RewardWacthed", 0);  // consumed by the screen
  Step(5);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0) << "the second report must not pay again";
}

TEST_F(RewardTest, AlreadyShownAdvertCountsAsNoAdvert) {
  auto* m = StartedManager(false);
  // Held back only after start-up, since the first advert still has to load normally.
  service().HoldAnswers(true);  // the reload after the show does not arrive yet
  m->RewardedAdShowMultiple();
  StepTime(5.1f);
  PressObject("AdClose");
  Step(1);
  // The manager still holds the old advert here, but it has been shown, so holding one is not
  // enough: it must also be able to show.
  m->RewardedAdShowMultiple();
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 2) << "the screen gets an answer";
}


TEST_F(RewardTest, LowEndDeviceAndSceneRules) {
  struct Case {
    int lowerDvc;
    int scene;
    bool menuVariant;
    int expected;  // "RewardWacthed" after the request, from 0
  };
  const Case cases[] = {
      {1, 2, false, 2},  // low-end: refused with 2 outside the main menu
      {1, 1, false, 0},  // ... and silently inside it
      {5, 1, true, 3},   // menu variant on a low-end device: 3 in the main menu
      {5, 2, true, 0},   // ... nothing elsewhere
      {2, 2, false, 0},  // "LowerDvc" 2 is a normal device: the advert plays
  };
  // The manager survives scene loads, so it is made in the first round and reused. Each round
  // boots its scene, makes sure an advert is ready, sets the device value and then asks.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LowerDvc " << c.lowerDvc << " scene " << c.scene);
    // Reset before anything is loaded, because a manager started with "LowerDvc" at 2 skips the
    // rewarded load.
    Prefs::SetInt("LowerDvc", 0);
    Runtime::Get().Boot(c.scene);
    auto* m = AdsCallerManager::Instance();
    if (!m) m = StartedManager(false);
    // The round before destroyed its advert, so a new one is loaded. An advert is therefore ready
    // in each row, and a refusal can only come from the device and scene rules.
    if (!m->rewardedInterstitialAd || !m->rewardedInterstitialAd->CanShowAd()) {
      m->RequestAndLoadRewardedInterstitialAd();
      Step(2);
    }
    Prefs::SetInt("LowerDvc", c.lowerDvc);
    Prefs::SetInt("RewardWacthed", 0);
    if (c.menuVariant) m->RewardedAdShow_Menu(0);
    else m->RewardedAdShowMultiple();
    EXPECT_EQ(Prefs::GetInt("RewardWacthed"), c.expected);
    // Only the row with 2 plays an advert. Its stored value is still 0 because the countdown has
    // just begun, while the other zeros mean that the call was refused without an answer.
    EXPECT_EQ(service().fullScreenShowing(), c.lowerDvc == 2);
    if (m->rewardedInterstitialAd) m->rewardedInterstitialAd->Destroy();
    Step(2);
  }
}

// The advert plays past its countdown in a scene other than the main menu, yet neither cash nor a
// result is stored, so this variant is of use only from the menu.
TEST_F(RewardTest, MenuVariantOutsideTheMainMenuCreditsNothing) {
  Runtime::Get().Boot(2);
  auto* m = StartedManager(false);
  m->RewardedAdShow_Menu(0);
  StepTime(5.2f);
  EXPECT_EQ(Prefs::GetInt("CashDB"), 0);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0);
}

TEST_F(AdsManagerTest, StartUpSettingsDecideWhatLoads) {
  struct Case {
    bool useBanner, second;
    int lowerDvc;
    int banners, rewarded;
  };
  // The banner count is made up of the top banner and the small one, plus the rectangle if it is
  // asked for: 2 without it and 3 with it. Without the main banner setting all three are left out,
  // even when the second is on.
  const Case cases[] = {
      {false, true, 0, 0, 1},  // the rectangle is only requested inside the banner branch
      {true, false, 2, 2, 0},  // "LowerDvc" 2: no rewarded load at start-up
      {true, true, 0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useBanner << c.second << c.lowerDvc);
    // Clears the loads of the round before, as the counts below are exact and not differences.
    service().Reset();
    Configure([](sdk::AdsSettings&) {});
    Prefs::SetInt("LowerDvc", c.lowerDvc);
    auto* m = StartedManager(c.useBanner, c.second);
    EXPECT_EQ(service().LoadCount("banner"), c.banners);
    EXPECT_EQ(service().LoadCount("rewarded_interstitial"), c.rewarded);
    EXPECT_EQ(service().LoadCount("interstitial"), 1);
    // A living manager would make the next one a second copy, which removes itself, so it is
    // destroyed and stepped away first.
    Object::Destroy(&m->gameObject());
    Step(1);
  }
}

// ---------------------------------------------------------------- banners

TEST_F(AdsManagerTest, TopBannerFailsThreeTimesThenStops) {
  Configure([](sdk::AdsSettings& s) { s.loadError = sdk::AdError::kNetwork; });
  auto* m = StartedManager(true);
  Step(20);
  // The top and the small banner each try three times, which makes six failed loads, but only the
  // three of the top banner write this line.
  EXPECT_EQ(Lines("Banner ad failed to load with error: "), 3);
  EXPECT_EQ(Loads("unit/banner"), 3);
  EXPECT_EQ(Loads("unit/small"), 3);
  EXPECT_EQ(m->Bannercounter_1, 3);
  EXPECT_EQ(Lines("Interstitial ad failed to load with error: "), 1) << "interstitials are not retried";
}

TEST_F(AdsManagerTest, RectangleNeedsAScreenOf800By480) {
  // Two widths on either side of the limit: 800 x 480 just qualifies and 799 x 480 just misses.
  for (int width : {800, 799}) {
    SCOPED_TRACE(width);
    Device::Headless().width = width;
    Device::Headless().height = 480;
    auto* m = MakeManager(true, true);
    Step(1);
    m->RequestBanner_2();
    // The counter goes up whether or not a banner was made, so it counts requests and not banners.
    // Both rounds expect 1 here, so it has to start again with each new manager even though it is
    // static.
    EXPECT_EQ(AdsCallerManager::BannerAdCounter_2, 1);
    EXPECT_EQ(m->RectangleBanner != nullptr, width == 800);
    Step(1);
    EXPECT_EQ(AdsCallerManager::BannerAdCounter_2, 2);
    Object::Destroy(&m->gameObject());
    Step(1);
    // The registration is static and outlasts the destroyed manager, so it is cleared by hand
    // before the next round makes another.
    AdsCallerManager::_instance.Reset();
  }
}

TEST_F(AdsManagerTest, BannerDrawnAtItsSizeAndCorner) {
  auto* m = StartedManager(true, true);
  auto* rt = m->bannerView->view()->GetComponent<RectTransform>();
  Rect r = rt->WorldRect();
  // 1920 x 1080 screen: one pixel per canvas unit.
  EXPECT_FLOAT_EQ(r.w, 320);
  EXPECT_FLOAT_EQ(r.h, 50);
  // Canvas y grows upwards, so x at 0 with a top edge at 1080 is the top-left corner.
  EXPECT_FLOAT_EQ(r.x, 0);
  EXPECT_FLOAT_EQ(r.y + r.h, 1080);
  EXPECT_TRUE(m->bannerView->view()->isPersistent());
  Runtime::Get().Boot(2);
  EXPECT_TRUE(m->bannerView->visible()) << "banners live across scene loads";
}

// ---------------------------------------------------------------- app-open advert

TEST_F(AdsManagerTest, AppOpenAdvertExpiresAtFourHours) {
  auto now = AdsCallerManager::LocalClock::now();
  auto* m = MakeManager(false);
  // Replaced before the first frames run, so the load time is taken from this clock too. It reads
  // the local variable by reference, and the test moves time simply by assigning to it.
  m->localNow = [&] { return now; };
  StepTime(0.5f);
  ASSERT_TRUE(m->appOpenAd);
  auto loadedAt = now;
  // One second under four hours still counts as usable; at exactly four hours the advert has
  // expired, so the limit itself is already too late.
  now = loadedAt + std::chrono::hours(4) - std::chrono::seconds(1);
  EXPECT_TRUE(m->IsAppOpenAdAvailable());
  now = loadedAt + std::chrono::hours(4);
  EXPECT_FALSE(m->IsAppOpenAdAvailable());
  now = loadedAt - std::chrono::hours(10);  // clock moved back
  // A load time that lies in the future gives a negative age, which is below the limit, so the
  // advert stays usable.
  EXPECT_TRUE(m->IsAppOpenAdAvailable());

  m->ShowAppOpenAd();
  EXPECT_TRUE(m->isShowingAppOpenAd);
  const int loads = Loads("unit/appopen");
  m->ShowAppOpenAd();
  EXPECT_EQ(Loads("unit/appopen"), loads) << "nothing while one is on screen";
  // Pressed straight away: this format needs no wait before it can be closed.
  ASSERT_TRUE(PressObject("AdClose"));
  EXPECT_FALSE(m->isShowingAppOpenAd);
  m->ShowAppOpenAd();
  // Closing did not fetch a replacement. The next request to show finds a used advert, starts a
  // load and leaves the screen empty.
  EXPECT_EQ(Loads("unit/appopen"), loads + 1) << "shown once: a new load, nothing shown";
  EXPECT_FALSE(service().fullScreenShowing());
}

TEST_F(AdsManagerTest, OfflineStartLoadsOnlyTheAppOpenAdvert) {
  // Set before the manager exists, so its whole start-up takes place without a connection.
  Device::Headless().reachability = NetworkReachability::NotReachable;
  auto* m = StartedManager(true, true);
  // The single load is the app-open one, which does not check for a connection; it is sent and
  // fails, while the other formats are never asked for.
  EXPECT_EQ(service().loads().size(), 1u);
  EXPECT_TRUE(LogHas("App open ad failed to load with error: Network error"));
  ResetDevice();
  Step(10);
  EXPECT_EQ(service().loads().size(), 1u) << "nothing reloads by itself";
  EXPECT_FALSE(m->ShowInterstitial());
  // Asking to show an interstitial is what finally triggers its first load, so the format recovers
  // on demand once the device is back online.
  EXPECT_EQ(Loads("unit/interstitial"), 1);
}

// ---------------------------------------------------------------- lifetime and faults

TEST_F(AdsManagerTest, SecondCopyResetsTheHandBackAndIsDestroyed) {
  auto* first = StartedManager(true);
  // Kept to show later that the second copy did not replace the adverts of the first.
  auto held = first->interstitialAd;
  Prefs::SetInt("RewardWacthed", 1);
  // The handle turns false when its object is destroyed, which a plain pointer could not tell.
  Ref<AdsCallerManager> copy(MakeManager(true));
  // The copy clears the stored result as soon as it is made, before it goes away. A result that
  // has not been read by then is lost.
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 0);
  Step(1);
  EXPECT_FALSE(copy);
  EXPECT_EQ(AdsCallerManager::Instance(), first);
  EXPECT_EQ(first->interstitialAd, held);
  EXPECT_TRUE(first->bannerView->visible());
  Runtime::Get().Boot(2);
  EXPECT_EQ(AdsCallerManager::Instance(), first) << "survives scene loads";
}

TEST_F(AdsManagerTest, InstanceFindsAnUnregisteredManagerOrNone) {
  EXPECT_EQ(AdsCallerManager::Instance(), nullptr);
  auto* m = MakeManager(false);
  // Forgets the registration but leaves the object alive, so Instance has to search for it.
  AdsCallerManager::_instance.Reset();
  EXPECT_EQ(AdsCallerManager::Instance(), m);
  EXPECT_TRUE(m->gameObject().isPersistent());
}

TEST_F(AdsManagerTest, ServiceThatNeverAnswers) {
  Configure([](sdk::AdsSettings& s) { s.answers = sdk::AdsAnswers::Never; });
  auto* m = StartedManager(true);
  Step(30);
  // Start-up loads are sent only after the service reports that it is ready, so without that
  // answer none are sent at all.
  EXPECT_TRUE(service().loads().empty()) << "no initialisation, no loads";
  EXPECT_FALSE(m->ShowInterstitial());
  m->RewardedAdShowMultiple();
  // A rewarded request still gets its answer of 2, so the waiting screen can go on.
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 2);
  EXPECT_FALSE(m->IsAppOpenAdAvailable());
}

TEST_F(AdsManagerTest, ServiceThatAnswersTwice) {
  Configure([](sdk::AdsSettings& s) { s.answers = sdk::AdsAnswers::Twice; });
  auto* m = StartedManager(true);
  // Each status line appears once although each answer came twice, so the second answer is dropped
  // before it can log or replace anything.
  EXPECT_EQ(Lines("Interstitial ad loaded."), 1);
  EXPECT_EQ(Lines("Banner ad loaded."), 1);
  EXPECT_EQ(Lines("Rewarded interstitial ad loaded."), 1);
  EXPECT_TRUE(m->interstitialAd && m->interstitialAd->CanShowAd()) << "the second answer destroys nothing";

  // A failed load answered twice is one failure.
  Configure([](sdk::AdsSettings& s) {
    // Set again together with the load error, so that failures are reported twice as well.
    s.answers = sdk::AdsAnswers::Twice;
    s.loadError = sdk::AdError::kNoFill;
  });
  m->RequestInterstitial();
  m->RequestAndLoadRewardedInterstitialAd();
  m->RequestAndLoadAppOpenAd();
  Step(3);
  EXPECT_EQ(Lines("Interstitial ad failed to load with error: No fill."), 1);
  EXPECT_EQ(Lines("Rewarded interstitial ad failed to load with error: No fill."), 1);
  EXPECT_EQ(Lines("App open ad failed to load with error: No fill."), 1);
}

TEST_F(AdsManagerTest, AnswersAfterTheAskingSceneIsGone) {
  Runtime::Get().Boot(1);
  auto* m = StartedManager(false);
  m->RewardedAdShowMultiple();
  // The advert is already playing; from here on its reward report is kept back, so that it can
  // arrive after the scene has changed.
  service().HoldAnswers(true);
  StepTime(5.1f);
  Runtime::Get().Boot(2);  // the menu that asked is gone
  // Holding is switched off first, so answers that come in while the kept ones are delivered are
  // not caught again.
  service().HoldAnswers(false);
  service().ReleaseHeld();
  Step(2);
  EXPECT_EQ(Prefs::GetInt("RewardWacthed"), 1) << "the reward is not lost";

  // The manager itself gone (end of the run): late answers touch nothing.
  m->RequestInterstitial();
  service().HoldAnswers(true);
  Step(2);
  // The load asked for above is still unanswered when the manager goes, so its answer arrives with
  // nobody left to take it.
  Object::Destroy(&m->gameObject());
  Step(1);
  service().HoldAnswers(false);
  service().ReleaseHeld();
  Step(2);
  // A late answer must neither reach the destroyed manager nor cause a new one to appear.
  EXPECT_EQ(AdsCallerManager::Instance(), nullptr);
}

}  // namespace

#include "content/scenes/AdServices.h"
#include "sdk/consent/ConsentService.h"

namespace {

TEST_F(AdsManagerTest, SplashObjectsStartTheAdServices) {
  // The consent service is shared by the whole process, so it is reset both before and after,
  // keeping the update count exact here and leaving nothing behind.
  kw::sdk::ConsentService::Get().Reset();
  // Uses the builder from the real scene content instead of the fixture's manager, so this checks
  // the wiring and the advert ids as the splash scene sets them up.
  SceneManager::Register("Splash", 0, [] { kw::content::BuildAdServiceObjects(); });
  Runtime::Get().Boot(0);
  StepTime(0.5f);
  auto* m = AdsCallerManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->IntestritialAdId, "kerbwise-house/interstitial");
  EXPECT_TRUE(m->interstitialAd && m->bannerView && m->appOpenAd);
  EXPECT_EQ(Prefs::GetInt("Pservices"), 1);
  // Starting up asks for consent information exactly once.
  EXPECT_EQ(kw::sdk::ConsentService::Get().updates(), 1);
  Runtime::Get().Boot(1);
  // Leaving the splash scene keeps the same manager, along with the adverts it has already loaded.
  EXPECT_EQ(AdsCallerManager::Instance(), m);
  kw::sdk::ConsentService::Get().Reset();
}

}  // namespace
