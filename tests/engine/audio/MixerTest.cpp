// The software mixer: sums with saturation, volume, loops across the end of a buffer,
// one-shots that free their channel, the reserved channels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Mixer.h"

namespace kw::test {
namespace {

using engine::Mixer;

// The buffer starts out filled with 777, so a sample the mixer leaves unwritten shows up as a
// mismatch instead of passing for silence. outChannels must match the mixer's own, since frames
// counts whole frames and not samples.
std::vector<int16_t> Mix(Mixer& m, size_t frames, int outChannels = 1) {
  std::vector<int16_t> out(frames * static_cast<size_t>(outChannels), 777);
  m.Mix(out.data(), frames);
  return out;
}

TEST(MixerTest, SumsChannelsAtTheirVolumesAndSaturates) {
  struct Case {
    int16_t a, b;
    int volumeA;
    int16_t expected;
  } cases[] = {
      {1000, 2000, Mixer::kMaxVolume, 3000},
      {1000, 2000, Mixer::kMaxVolume / 2, 2500},
      {1000, -2000, 0, -2000},
      {30000, 30000, Mixer::kMaxVolume, INT16_MAX},
      {-30000, -30000, Mixer::kMaxVolume, INT16_MIN},
  };
  for (const Case& c : cases) {
    Mixer m(4, 1, 0);
    std::vector<int16_t> a(8, c.a), b(8, c.b);
    int ca = m.Play(-1, a.data(), a.size(), true), cb = m.Play(-1, b.data(), b.size(), true);
    ASSERT_NE(ca, cb);
    // Only the first channel's volume changes: at half of kMaxVolume 1000 counts as 500, and with
    // 2000 that makes 2500. The sum 60000 must stop at INT16_MAX, where plain 16-bit wrapping
    // would give -5536.
    m.SetVolume(ca, c.volumeA);
    EXPECT_EQ(Mix(m, 4), std::vector<int16_t>(4, c.expected)) << c.a << " + " << c.b << " at " << c.volumeA;
  }
}

TEST(MixerTest, LoopsWrapAcrossCallsAndOneShotsEndWithSilence) {
  Mixer m(2, 2, 0);
  const std::vector<int16_t> clip = {1, -1, 2, -2, 3, -3};  // three stereo frames
  int loop = m.Play(-1, clip.data(), 3, true);
  EXPECT_EQ(Mix(m, 2, 2), (std::vector<int16_t>{1, -1, 2, -2}));
  // The play position carries over between calls: two frames are already taken, so this one starts
  // at the third and wraps to the first.
  EXPECT_EQ(Mix(m, 3, 2), (std::vector<int16_t>{3, -3, 1, -1, 2, -2}));
  m.Halt(loop);
  EXPECT_FALSE(m.Playing(loop));

  int once = m.Play(-1, clip.data(), 3, false);
  EXPECT_EQ(Mix(m, 5, 2), (std::vector<int16_t>{1, -1, 2, -2, 3, -3, 0, 0, 0, 0}));
  EXPECT_FALSE(m.Playing(once)) << "a one-shot frees its channel at its end";
  EXPECT_EQ(Mix(m, 1, 2), (std::vector<int16_t>{0, 0}));
}

TEST(MixerTest, FreePlaysSkipReservedChannelsAndRunOut) {
  // Channel 0 is reserved, so a play on -1 looks for a channel from 1 upwards.
  Mixer m(3, 1, 1);
  const std::vector<int16_t> clip(4, 100);
  EXPECT_EQ(m.Play(-1, clip.data(), 4, true), 1);
  EXPECT_EQ(m.Play(-1, clip.data(), 4, true), 2);
  EXPECT_EQ(m.Play(-1, clip.data(), 4, true), -1) << "every free channel taken";
  EXPECT_EQ(m.Play(0, clip.data(), 4, true), 0) << "a reserved channel is played by number";
  EXPECT_EQ(m.Play(3, clip.data(), 4, true), -1);
  EXPECT_EQ(m.Play(-1, clip.data(), 0, true), -1) << "nothing to play";

  // A replay on a channel restarts it; a buffer going away stops every channel using it.
  const std::vector<int16_t> other = {5, 6};
  // The buffer is known by its address, and all three channels play this one.
  m.HaltUsing(clip.data());
  EXPECT_FALSE(m.Playing(0) || m.Playing(1) || m.Playing(2));
  m.Play(1, other.data(), 2, false);
  m.Play(1, other.data(), 2, false);
  // The second play replaces the first. Had both been layered, the sum would read 10, 12.
  EXPECT_EQ(Mix(m, 3), (std::vector<int16_t>{5, 6, 0}));
}

}  // namespace
}  // namespace kw::test
