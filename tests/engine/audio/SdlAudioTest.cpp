// The SDL_mixer backend on SDL's dummy audio driver (no sound card needed): channels
// per source, the music channel, one-shots, pause from listener and focus.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Runtime.h"
#include "platforms/sdl/SdlAudio.h"
#include "support/EngineFixture.h"

namespace kw::test {
namespace {

using namespace engine;

AudioClipPtr Tone(const char* name, float seconds, int frequency = 22050) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->frequency = frequency;
  c->samples.resize(static_cast<size_t>(seconds * static_cast<float>(frequency)));
  for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = static_cast<int16_t>((i % 50) * 400 - 10000);
  return c;
}

class SdlAudioTest : public EngineFixture {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio.Open()) << "SDL's dummy audio driver should always open";
    Audio::UseBackend(&audio);
    runtime().RegisterScene("empty", 0, [] {});
    runtime().Boot("empty");
  }
  void TearDown() override {
    Audio::UseBackend(nullptr);
    audio.Close();
  }
  AudioSource* Source(const char* name, AudioClipPtr clip, bool loop = true, bool music = false) {
    auto* s = Object::Create(name)->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    s->isMusic = music;
    return s;
  }
  sdl::SdlAudio audio;
};

TEST_F(SdlAudioTest, EachSourceKeepsItsOwnChannelAndMusicHasTheReservedOne) {
  auto engine = Source("Engine", Tone("engine", 0.5f));
  auto beeper = Source("Beeper", Tone("beep", 0.5f));
  auto music = Source("Music", Tone("music", 0.5f), true, true);
  engine->Play();
  beeper->Play();
  music->Play();
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_TRUE(beeper->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  int ch = audio.ChannelOf(*engine);
  EXPECT_GT(ch, sdl::SdlAudio::kMusicChannel);
  EXPECT_NE(ch, audio.ChannelOf(*beeper));
  EXPECT_EQ(audio.ChannelOf(*music), sdl::SdlAudio::kMusicChannel);

  engine->Play();  // a replay restarts on the same channel
  EXPECT_EQ(audio.ChannelOf(*engine), ch);
  engine->Stop();
  EXPECT_FALSE(engine->isPlaying());
  EXPECT_TRUE(beeper->isPlaying());
}

TEST_F(SdlAudioTest, OneShotsDoNotCountAsTheSourcePlayingAndClipsAreConvertedOnce) {
  auto click = Tone("click", 0.2f);
  auto* ui = Source("Ui", nullptr, false);
  ui->PlayOneShot(click);
  ui->PlayOneShot(click);
  EXPECT_FALSE(ui->isPlaying());
  EXPECT_EQ(audio.cachedClips(), 1);
}

TEST_F(SdlAudioTest, ListenerPauseAndFocusPauseAreIndependent) {
  auto* s = Source("Engine", Tone("engine", 0.5f));
  s->Play();
  AudioListener::SetPause(true);
  EXPECT_TRUE(audio.paused());
  audio.SetBackgroundPaused(true);
  AudioListener::SetPause(false);
  EXPECT_TRUE(audio.paused()) << "the window still has no focus";
  audio.SetBackgroundPaused(false);
  EXPECT_FALSE(audio.paused());
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(SdlAudioTest, ADestroyedSourceGivesUpItsChannel) {
  auto* s = Source("Engine", Tone("engine", 0.5f));
  s->Play();
  int ch = audio.ChannelOf(*s);
  ASSERT_GE(ch, 0);
  Object::Destroy(&s->gameObject());
  Frame();
  auto* next = Source("Next", Tone("next", 0.5f));
  next->Play();
  EXPECT_TRUE(next->isPlaying());
}

}  // namespace
}  // namespace kw::test
