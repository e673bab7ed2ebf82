/*
 * Checks the services that outlive a scene change, and how stored sound settings reach the
 * listener and the music player. The tests move between scenes with the real buttons and count
 * live instances, since re-entering a scene must not leave a second ad manager, analytics object
 * or player behind. The music player is reached through its shared static instance, and the
 * recorded plays show whether the music started again. The on/off switch and the volumes are
 * separate stored entries and are tested separately.
 */
#include "game/ads/AdsCallerManager.h"
#include "game/analytics/CustomAnalytics.h"
#include "game/menus/MusicLogic.h"
#include "game/menus/manager.h"
#include "game/state/PrefKeys.h"
#include "game/menus/MenuFixture.h"

using namespace kw::engine;
namespace keys = kw::game::keys;
using kw::game::MusicLogic;

namespace {

class SoundAndMusicTest : public kw::test::MenuFixture {
 protected:
  template <class T>
  int Live() {
    int n = 0;
    // Objects already marked destroyed can still be found, so they are left out; a surplus copy
    // that has removed itself must not count.
    for (T* t : FindObjectsOfType<T>()) n += !t->gameObject().isDestroyed();
    return n;
  }
  void ExpectOneOfEach(const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(Live<kw::game::AdsCallerManager>(), 1);
    EXPECT_EQ(Live<kw::game::CustomAnalytics>(), 1);
    EXPECT_EQ(Live<MusicLogic>(), 1);
  }
};

TEST_F(SoundAndMusicTest, EnteringAndLeavingLevelsKeepsOneOfEachServiceAndTheMusicPlaysOn) {
  ASSERT_TRUE(ThroughSplash());
  StepSeconds(2.2f);  // the menu activates the analytics layer
  // Kept across all the scene changes below, to show that it is the same player at the end and not
  // a replacement.
  MusicLogic* music = MusicLogic::playerInstance.Get();
  ASSERT_NE(music, nullptr);
  // The second round enters the same scenes again, with the services already alive.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ExpectOneOfEach("main menu");
    ASSERT_TRUE(Press("StartGame"));
    ASSERT_TRUE(WaitForScene("levelSelect"));
    StepFrames(2);
    ExpectOneOfEach("level grid");
    ASSERT_TRUE(Press("1"));
    ASSERT_TRUE(WaitForScene("1"));
    StepFrames(2);
    ExpectOneOfEach("level");
    ASSERT_TRUE(Press("pause"));
    ASSERT_TRUE(Press("GoToMainMenu"));
    ASSERT_TRUE(WaitForScene("MainMenu"));
    StepSeconds(2.2f);
  }
  EXPECT_EQ(MusicLogic::playerInstance.Get(), music) << "the first player stays";
  EXPECT_EQ(MusicPlays(), 1) << "the music started once and was never restarted";
  EXPECT_TRUE(music->AudioSourceOfAll->isPlaying());
}

TEST_F(SoundAndMusicTest, ASceneStartedDirectlyStartsTheMusicOnceTheLoopIsReady) {
  ASSERT_TRUE(Boot("levelSelect"));
  // Stops at the first recorded play, or gives up after 600 frames.
  for (int f = 0; f < 600 && MusicPlays() == 0; ++f) Frame();  // synthesised off the main thread
  EXPECT_EQ(MusicPlays(), 1);
  ASSERT_TRUE(Press("back"));
  ASSERT_TRUE(WaitForScene("MainMenu"));
  StepFrames(5);
  EXPECT_EQ(MusicPlays(), 1);
  EXPECT_EQ(Live<MusicLogic>(), 1);
}

TEST_F(SoundAndMusicTest, SceneApplierFollowsTheStoredSwitch) {
  struct Case {
    // Only 2 means off. An unset 0 or an unknown 7 leaves the sound on.
    int sound;
    bool paused;
  } cases[] = {{1, false}, {2, true}, {0, false}, {7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    // Starts from the opposite of the expected state, so a listener that nobody touched would fail
    // the check.
    AudioListener::SetPause(!c.paused);
    Prefs::SetInt(keys::kSoundSwitch, c.sound);
    ASSERT_TRUE(Boot("Vertical"));
    StepFrames(2);
    EXPECT_EQ(AudioListener::pause(), c.paused);
    EXPECT_TRUE(LogHas("soud" + std::to_string(c.sound)));
    EXPECT_EQ(Time::timeScale, 1.0f);
  }
}

TEST_F(SoundAndMusicTest, SoundCheckerSetsTheMusicVolume) {
  ASSERT_TRUE(Boot("Vertical"));
  StepFrames(2);
  MusicLogic* music = MusicLogic::playerInstance.Get();
  ASSERT_NE(music, nullptr);
  // SoundChecker reads the stored volume when called, so each change of the entry here is followed
  // by a call.
  music->SoundChecker();
  EXPECT_FLOAT_EQ(music->AudioSourceOfAll->volume(), 0.0f) << "no entry reads 0: silent";
  Prefs::SetFloat(keys::kMusicVolume, 0.5f);
  music->SoundChecker();
  EXPECT_FLOAT_EQ(music->AudioSourceOfAll->volume(), 0.5f);
}

TEST_F(SoundAndMusicTest, SettingsSlidersStoreTheVolumesAndTheMusicFollows) {
  ASSERT_TRUE(Boot("MainMenu"));
  StepFrames(2);
  ASSERT_TRUE(Press("Settings"));
  auto* ui = UiSystem::Current();
  Object* music = Find("musicSlider");
  ASSERT_NE(music, nullptr);
  Rect r = music->GetComponent<RectTransform>()->WorldRect();
  // A press at a quarter of the track, then a drag to three quarters.
  ui->PressAt({r.x + r.w * 0.25f, r.y + r.h * 0.5f});
  EXPECT_NEAR(Prefs::GetFloat(keys::kMusicVolume), 0.25f, 0.01f);
  ui->MoveTo({r.x + r.w * 0.75f, r.y + r.h * 0.5f});
  ui->ReleaseAt({r.x + r.w * 0.75f, r.y + r.h * 0.5f});
  EXPECT_NEAR(Prefs::GetFloat(keys::kMusicVolume), 0.75f, 0.01f);
  EXPECT_NEAR(MusicLogic::playerInstance->AudioSourceOfAll->volume(), 0.75f, 0.01f);
  // Past the end stops at the end.
  Object* sound = Find("soundSlider");
  Rect s = sound->GetComponent<RectTransform>()->WorldRect();
  ui->PressAt({s.x + 10, s.y + s.h * 0.5f});
  // 200 units left of the track, where an unlimited slider would store a negative volume.
  ui->MoveTo({s.x - 200, s.y + s.h * 0.5f});
  ui->ReleaseAt({s.x - 200, s.y + s.h * 0.5f});
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kSoundVolume), 0.0f);
  EXPECT_EQ(Prefs::GetInt(keys::kSoundSwitch), 1) << "the volume and the switch never touch each other";
}

}  // namespace
