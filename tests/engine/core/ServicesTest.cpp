// One reset starts every piece of process-wide state afresh, engine and upper layers
// alike, so no run (or test) sees what an earlier one left behind.
#include <gtest/gtest.h>

#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Services.h"
#include "platform/carkit.h"
#include "platform/engine.h"
#include "sdk/ads/AdsService.h"

namespace kw::test {
namespace {

using namespace engine;

// Moves each service off its fresh value first, so the checks after the reset cannot pass on state
// that was never touched.
TEST(ServicesTest, ResetStartsEveryProcessWideServiceAfresh) {
  auto store = PrefsStore::InMemory();
  HeadlessDevice device;
  HeadlessAudio audio;
  Prefs::Use(store.get());
  Device::UseBackend(&device);
  Audio::UseBackend(&audio);
  Input::State().SetKey(KeyCode::R, true);
  Time::timeScale = 0;
  Time::frameCount = 99;
  AudioListener::SetPause(true);
  Device::Headless().vibrations = 3;
  Device::Headless().reachability = NetworkReachability::NotReachable;
  kit::CarKit::SetMobileControlMode(2);
  sdk::AdsService::Get().Configure(sdk::AdsSettings::Parse("fill=0.25"));
  bool ran = false;
  MainThread::Post([&] { ran = true; });

  Services::Reset();

  // Compared by address: after the reset no service may still point at the store, device or audio
  // above, which are locals and die with this test.
  EXPECT_NE(&Prefs::Store(), store.get());
  EXPECT_EQ(&Device::Backend(), &Device::Headless());
  EXPECT_EQ(&Audio::Backend(), &Audio::Recorder());
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(Time::frameCount, 0);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(Device::Headless().vibrations, 0);
  EXPECT_EQ(Device::Headless().reachability, NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(kit::CarKit::MobileControlMode(), 0);
  // Compared with a default-built AdsSettings, so a changed default needs no edit here.
  EXPECT_DOUBLE_EQ(sdk::AdsService::Get().settings().fill, sdk::AdsSettings{}.fill);
  EXPECT_EQ(MainThread::Pending(), 0u);
  // An empty queue alone would also fit a reset that ran the task. Draining and finding `ran`
  // still false shows that it was dropped.
  MainThread::Drain();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace kw::test
