// The SDL audio backend on SDL's dummy audio driver (no sound card needed): channels
// per source, the music channel, one-shots, pause from listener and focus.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/core/Runtime.h"
#include "platforms/sdl/SdlAudio.h"
#include "support/EngineFixture.h"

namespace kw::test {
namespace {

using namespace engine;

// Makes a sawtooth that climbs from -10000 to 9600 in steps of 400 and drops back every 50
// samples, which is 441 Hz at the default frequency.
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
    // Set before each test and before the device opens, so a test that picks another driver does
    // not pass its choice on to the next.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (openAtStart) { ASSERT_TRUE(audio.Open()) << "SDL's dummy audio driver should always open"; }
    Audio::UseBackend(&audio);
    runtime().RegisterScene("empty", 0, [] {});
    runtime().Boot("empty");
  }
  void TearDown() override {
    // The backend is detached first because audio is destroyed before the EngineFixture base,
    // which must not be left with a pointer to it.
    Audio::UseBackend(nullptr);
    audio.Close();
  }
  // Sources loop by default, so isPlaying does not depend on how long a test takes to get through
  // a half-second clip.
  AudioSource* Source(const char* name, AudioClipPtr clip, bool loop = true, bool music = false) {
    auto* s = Object::Create(name)->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    s->isMusic = music;
    return s;
  }
  sdl::SdlAudio audio;
  bool openAtStart = true;
};

// The game opens the device only after its first frame.
class SdlAudioLateTest : public SdlAudioTest {
 protected:
  // Set in the constructor because SetUp, which reads the flag, runs after it.
  SdlAudioLateTest() { openAtStart = false; }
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
  // Both plays share one clip, so its converted samples must be cached once. The source has no
  // clip of its own, and its one-shots leave isPlaying false.
  ui->PlayOneShot(click);
  EXPECT_FALSE(ui->isPlaying());
  EXPECT_EQ(audio.cachedClips(), 1);
}

TEST_F(SdlAudioTest, ListenerPauseAndFocusPauseAreIndependent) {
  auto* s = Source("Engine", Tone("engine", 0.5f));
  s->Play();
  AudioListener::SetPause(true);
  EXPECT_TRUE(audio.paused());
  // Two separate reasons to pause now hold. Lifting one must leave the sound paused until the
  // other is lifted too.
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
  // Destruction takes effect at the end of a frame, so the channel is given up only after this
  // call.
  Frame();
  auto* next = Source("Next", Tone("next", 0.5f));
  next->Play();
  EXPECT_TRUE(next->isPlaying());
}

TEST_F(SdlAudioLateTest, SourcesPlayedBeforeTheDeviceOpensKeepPlaying) {
  auto* music = Source("Music", Tone("music", 0.5f), true, true);
  auto* engine = Source("Engine", Tone("engine", 0.5f));
  music->Play();
  engine->Play();
  // With no device yet, the backend still reports the source as playing, and opening the device
  // must pick up both sources without another Play.
  EXPECT_TRUE(music->isPlaying());
  ASSERT_TRUE(audio.Open());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_EQ(audio.ChannelOf(*music), sdl::SdlAudio::kMusicChannel);
}

TEST_F(SdlAudioLateTest, TheDeviceGetsTheMixedSamples) {
  // SDL's disk driver writes what the device is given into a file.
  const std::string file = testing::TempDir() + "kw-sdl-audio-" + std::to_string(getpid()) + ".raw";
  std::remove(file.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  // Driver and file name must both be in the environment before Open, and the old file is removed
  // so that its samples are not counted.
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto clip = std::make_shared<AudioClip>();
  clip->name = "steps";
  // The clip has the device's own frequency, so no resampling changes its samples and the output
  // can be compared exactly.
  clip->frequency = sdl::SdlAudio::kFrequency;
  clip->samples = {1000, 2000, 3000, 4000};
  auto* s = Source("Steps", clip);
  s->SetVolume(0.5f);
  s->Play();
  ASSERT_TRUE(audio.Open());
  // The device opens paused: a loaded machine may write a buffer of silence or two
  // before the mixer's first.
  constexpr size_t kWanted = 4096, kSlack = 4 * 1024 * sdl::SdlAudio::kOutChannels;
  // Gives the number of samples in the file so far, and 0 while the file does not exist, so the
  // loop below keeps waiting instead of throwing.
  auto written = [&] {
    std::error_code ec;
    auto n = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<size_t>(n) / sizeof(int16_t);
  };
  // Waits at most 500 times 10 ms, about five seconds.
  for (int i = 0; i < 500 && written() < kWanted + kSlack; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Closed before the file is measured again and read, so its size no longer changes between the
  // two.
  audio.Close();
  std::vector<int16_t> got(written());
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(got.data()), static_cast<std::streamsize>(got.size() * sizeof(int16_t)));
  std::remove(file.c_str());
  // The clip holds no zero sample, so the first non-zero value is the start of its first pass.
  size_t start = 0;
  while (start < got.size() && got[start] == 0) ++start;
  // Two output samples make one frame, so sample i comes from clip sample i / 2 % 4: sample 5 is
  // the third one, 3000, heard as 1500. The 4096 samples compared cover 512 passes of the clip.
  ASSERT_GE(got.size() - start, kWanted) << "the device took too little";
  // Stereo, half volume, the clip over and over from its start.
  for (size_t i = 0; i < kWanted; ++i)
    ASSERT_EQ(got[start + i], clip->samples[i / 2 % 4] / 2) << "sample " << i << " after " << start << " of silence";
}

TEST_F(SdlAudioLateTest, WithoutADeviceNothingPlaysAndNothingBreaks) {
  auto* engine = Source("Engine", Tone("engine", 0.5f));
  engine->Play();
  // An unknown driver name makes Open fail, after the source has already been told to play.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(audio.Open());
  EXPECT_FALSE(audio.isOpen());
  EXPECT_FALSE(engine->isPlaying()) << "a sound that can never be heard is not playing";
  engine->Play();
  engine->SetVolume(0.5f);
  EXPECT_FALSE(engine->isPlaying());
}

}  // namespace
}  // namespace kw::test
