/*
 * Runs the consent manager against the local consent service a few frames at a time, then looks at
 * the form on screen, the service's counters and the log. Any region or error is configured before
 * the manager is created; stepping frames then lets the chain of update, load and show advance,
 * and a test presses a form button where an answer is needed. The service and the headless device
 * are shared by the whole process, so the fixture resets both around each test. The last test
 * covers the Play services check away from Android.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Runtime.h"
#include "game/ads/PlayservicesChecker.h"
#include "game/ads/UmpManagerz.h"
#include "sdk/consent/ConsentService.h"
#include "support/EngineFixture.h"

using namespace kw;
using namespace kw::engine;

namespace {

class ConsentTest : public kw::test::EngineFixture {
 protected:
  ConsentTest() {
    Device::Headless().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    sdk::ConsentService::Get().Reset();
  }
  // Needed because the offline test leaves the device unreachable, and that state would carry over
  // into whichever test runs next in the process.
  ~ConsentTest() override {
    sdk::ConsentService::Get().Reset();
    Device::Headless().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  // The build scope holds back waking until it closes on return, so TestBool is already set when
  // the component wakes. Without it the component would wake inside AddComponent with the default
  // value.
  game::UmpManagerz* Ump(bool testBool = false) {
    Runtime::BuildScope scope;
    auto* u = Object::Create("UmpManagerz")->AddComponent<game::UmpManagerz>();
    u->TestBool = testBool;
    return u;
  }
  sdk::ConsentService& service() { return sdk::ConsentService::Get(); }
  bool FormOnScreen() { return Object::Find("ConsentForm") != nullptr; }
  void Answer(const char* button) {
    auto* o = Object::Find(button);
    ASSERT_NE(o, nullptr);
    o->GetComponent<Button>()->Press();
  }
};

TEST_F(ConsentTest, RequiredShowsTheFormAndReloadsAfterEachAnswer) {
  service().Configure("region=eea");
  auto* u = Ump();
  StepFrames(4);
  ASSERT_TRUE(FormOnScreen());
  EXPECT_EQ(sdk::ConsentInformation::GetConsentStatus(), sdk::ConsentStatus::Required);
  Answer("ConsentDecline");
  StepFrames(4);
  // One form for the question and one fetched after the answer, hence 2. The second stays in
  // _consentForm without being shown, because the status is now Obtained.
  EXPECT_EQ(service().formsLoaded(), 2) << "a fresh form after the dismissal";
  EXPECT_FALSE(FormOnScreen()) << "answered: no longer required";
  EXPECT_EQ(sdk::ConsentInformation::GetConsentStatus(), sdk::ConsentStatus::Obtained);
  EXPECT_EQ(service().answer(), false);
  EXPECT_TRUE(u->_consentForm && !u->_consentForm->shown()) << "held, unshown";
  EXPECT_FALSE(Prefs::HasKey("npa")) << "the answer stays with the consent service";
}

TEST_F(ConsentTest, NotRequiredLoadsAndHoldsTheForm) {
  auto* u = Ump();
  StepFrames(4);
  EXPECT_EQ(sdk::ConsentInformation::GetConsentStatus(), sdk::ConsentStatus::NotRequired);
  EXPECT_EQ(service().formsLoaded(), 1);
  EXPECT_TRUE(u->_consentForm);
  EXPECT_FALSE(FormOnScreen());
}

TEST_F(ConsentTest, TestBoolActsAsTheRegulatedArea) {
  Ump(false);
  StepFrames(1);
  EXPECT_FALSE(service().lastParameters().tagForUnderAgeOfConsent);
  EXPECT_FALSE(service().lastParameters().debugSettings) << "no debug settings without TestBool";
  // No region is configured on either side of this reset, so the form that appears below can come
  // only from the EEA debug geography.
  service().Reset();
  Ump(true);
  StepFrames(4);
  EXPECT_TRUE(FormOnScreen());
  const auto& p = service().lastParameters();
  EXPECT_FALSE(p.tagForUnderAgeOfConsent);
  ASSERT_TRUE(p.debugSettings);
  EXPECT_EQ(p.debugSettings->debugGeography, sdk::DebugGeography::EEA);
  EXPECT_EQ(p.debugSettings->testDeviceHashedIds, std::vector<std::string>{"TEST-DEVICE-HASHED-ID"});
}

TEST_F(ConsentTest, UpdateErrorIsLoggedAndStopsTheChain) {
  Device::Headless().reachability = NetworkReachability::NotReachable;
  service().Configure("region=eea");
  Ump();
  StepFrames(4);
  EXPECT_TRUE(LogHas("no internet connection"));
  EXPECT_EQ(log().Lines().back().level, LogLevel::Error);
  EXPECT_EQ(service().formsLoaded(), 0);
  EXPECT_FALSE(FormOnScreen());
}

TEST_F(ConsentTest, FormLoadOrShowErrorIsLoggedAndStopsTheChain) {
  struct Case {
    const char* setting;
    const char* message;
    int formsLoaded;
  };
  // A failed load still counts as a load, so both rows expect 1; a second attempt would make it 2.
  const Case cases[] = {
      {"region=eea,error=load", "the consent form could not be loaded", 1},
      {"region=eea,error=show", "the consent form could not be shown", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    service().Reset();
    service().Configure(c.setting);
    log().Clear();
    Ump();
    StepFrames(6);
    ASSERT_EQ(log().Count(c.message), 1);
    for (auto& l : log().Lines()) {
      if (l.text.find(c.message) != std::string::npos) {
        EXPECT_EQ(l.level, LogLevel::Error);
      }
    }
    EXPECT_EQ(service().formsLoaded(), c.formsLoaded) << "no retry";
    EXPECT_FALSE(FormOnScreen());
  }
}

TEST_F(ConsentTest, AnswerKeptInItsOwnFile) {
  auto dir = std::filesystem::temp_directory_path() / ("kw-consent-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  service().Configure("region=eea", dir);
  Ump();
  StepFrames(4);
  Answer("ConsentAccept");
  StepFrames(2);
  ASSERT_TRUE(std::filesystem::exists(dir / sdk::ConsentService::kFileName));
  // Reset followed by Configure on the same directory stands in for a new run: the answer has to
  // come back from the file before a new manager exists.
  service().Reset();
  service().Configure("region=eea", dir);
  EXPECT_EQ(service().answer(), true);
  Ump();
  StepFrames(4);
  EXPECT_FALSE(FormOnScreen()) << "answered in an earlier run";
  std::filesystem::remove_all(dir);
}

// An unknown value is logged with its item and leaves the region unregulated, while the items
// after it are still parsed: error=load takes effect here.
TEST_F(ConsentTest, MalformedSettingNamesTheItem) {
  auto s = sdk::ConsentSettings::Parse("region=mars,error=load");
  EXPECT_FALSE(s.regulatedRegion);
  EXPECT_TRUE(s.failLoad);
  EXPECT_EQ(log().Count("'region=mars'"), 1);
}

class ServicesCheckTest : public kw::test::EngineFixture {};

TEST_F(ServicesCheckTest, OffAndroidTheStoreAppCountsAsAbsent) {
  auto* c = Object::Create("PlayservicesChecker")->AddComponent<game::PlayservicesChecker>();
  EXPECT_FALSE(c->serviceavlbl);
  Frame();
  EXPECT_EQ(Prefs::GetInt("Pservices"), 1);
  bool found = false;
  // rfind with position 0 matches only at the start of the line, so whatever follows the prefix is
  // free to vary.
  for (auto& l : log().Lines()) found |= l.text.rfind("exceptionAndroid bridge unavailable", 0) == 0;
  EXPECT_TRUE(found);
}

}  // namespace
