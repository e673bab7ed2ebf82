// A new run context starts every piece of run-wide state afresh, engine and upper layers
// alike, and the context before it comes back untouched when it ends: no run (or test)
// sees what another left behind.
#include <gtest/gtest.h>

#include "engine/audio/HeadlessAudio.h"
#include "engine/core/RunContext.h"
#include "api/ads_sdk.h"
#include "api/carkit.h"
#include "api/engine.h"
#include "sdk/ads/AdsService.h"

namespace kw::test {
namespace {

using namespace engine;

// Everything a run can change outside its scenes, set away from its fresh value.
void Disturb(PrefsStore& store, HeadlessDevice& device, HeadlessAudio& audio) {
  Prefs::Use(&store);
  Device::UseBackend(&device);
  Audio::UseBackend(&audio);
  Input::State().SetKey(KeyCode::R, true);
  Time::timeScale = 0;
  Time::frameCount = 99;
  AudioListener::SetPause(true);
  Application::SetFocused(false);
  Device::Headless().vibrations = 3;
  Device::Headless().reachability = NetworkReachability::NotReachable;
  kit::CarKit::SetMobileControlMode(2);
  sdk::AdsService::Get().Configure(sdk::AdsSettings::Parse("fill=0.25"));
  sdk::MediationAdapter::SetConsent("gdpr.consent", true);
  MainThread::Post([] {});
}

TEST(RunContextTest, ANewContextStartsEveryRunWideServiceAfreshAndTheOldOneComesBack) {
  RunContext outer;
  auto store = PrefsStore::InMemory();
  HeadlessDevice device;
  HeadlessAudio audio;
  Disturb(*store, device, audio);
  {
    RunContext inner;
    EXPECT_EQ(&RunContext::Current(), &inner);
    EXPECT_NE(&Prefs::Store(), store.get());
    EXPECT_EQ(&Device::Backend(), &Device::Headless());
    EXPECT_EQ(&Audio::Backend(), &Audio::Recorder());
    EXPECT_FALSE(Input::GetKey(KeyCode::R));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_TRUE(Application::isFocused());
    EXPECT_EQ(Device::Headless().vibrations, 0);
    EXPECT_EQ(Device::Headless().reachability, NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(kit::CarKit::MobileControlMode(), 0);
    EXPECT_DOUBLE_EQ(sdk::AdsService::Get().settings().fill, sdk::AdsSettings{}.fill);
    EXPECT_FALSE(sdk::MediationAdapter::Consent("gdpr.consent").has_value());
    EXPECT_EQ(MainThread::Pending(), 0u);
    Disturb(*PrefsStore::InMemory(), Device::Headless(), Audio::Recorder());
  }
  EXPECT_EQ(&RunContext::Current(), &outer);
  EXPECT_EQ(&Prefs::Store(), store.get());
  EXPECT_EQ(&Device::Backend(), &device);
  EXPECT_EQ(Time::frameCount, 99);
  EXPECT_EQ(Device::Headless().vibrations, 3);
  EXPECT_DOUBLE_EQ(sdk::AdsService::Get().settings().fill, 0.25);
  EXPECT_EQ(MainThread::Pending(), 1u);
  Audio::UseBackend(nullptr);  // `audio` goes before the context
  Device::UseBackend(nullptr);
  Prefs::Use(nullptr);
}

// Per-type slots end with their context, newest first, so a later slot may still use an
// earlier one while it ends.
TEST(RunContextTest, SlotsEndWithTheirContextNewestFirst) {
  static std::vector<std::string> ended;
  struct First {
    ~First() { ended.push_back("first"); }
  };
  struct Second {
    ~Second() { ended.push_back("second"); }
  };
  ended.clear();
  {
    RunContext run;
    PerRun<First>();
    PerRun<Second>();
    EXPECT_EQ(&PerRun<First>(), &run.Get<First>());
    EXPECT_TRUE(ended.empty());
  }
  EXPECT_EQ(ended, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
}  // namespace kw::test
