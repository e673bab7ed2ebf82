#include "engine/audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

namespace kw::engine {
namespace {

int Peak(const AudioClip& c) {
  int p = 0;
  for (int16_t s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

int Step(const AudioClip& c, size_t i, size_t j) {
  return std::abs(static_cast<int>(c.samples[i]) - static_cast<int>(c.samples[j]));
}

struct ClipCase {
  const char* name;
  std::function<AudioClipPtr()> make;
  float minSeconds, maxSeconds;
  bool loops;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipSynthClips : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipSynthClips, LengthLevelAndEdges) {
  const auto& c = GetParam();
  AudioClipPtr clip = c.make();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frequency, 44100);
  EXPECT_GE(clip->length(), c.minSeconds);
  EXPECT_LE(clip->length(), c.maxSeconds);
  // Loud enough to hear, never at full scale (no clipping).
  const int peak = Peak(*clip);
  EXPECT_GT(peak, 10000);
  EXPECT_LT(peak, 32000);
  // Starts and ends at rest: no click when it begins, ends or wraps.
  const size_t n = clip->samples.size();
  if (!c.loops) {
    EXPECT_LT(std::abs(clip->samples.front()), 200);
    EXPECT_LT(std::abs(clip->samples.back()), 200);
  }
  // The wrap from the last sample to the first is no bigger a step than the clip takes
  // anywhere inside, and small in absolute terms.
  int maxStep = 0;
  for (size_t i = 1; i < n; ++i) maxStep = std::max(maxStep, Step(*clip, i, i - 1));
  const int seam = Step(*clip, 0, n - 1);
  EXPECT_LE(seam, maxStep);
  EXPECT_LT(seam, 800);
  // The same samples on every run.
  EXPECT_EQ(c.make()->samples, clip->samples);
}

INSTANTIATE_TEST_SUITE_P(
    AllClips, ClipSynthClips,
    ::testing::Values(ClipCase{"Click", ClipSynth::Click, 0.01f, 0.1f, false},
                      ClipCase{"ReverseBeep", ClipSynth::ReverseBeep, 0.2f, 1.0f, true},
                      ClipCase{"Cleared1", [] { return ClipSynth::ClearedJingle(0); }, 0.8f, 3.0f, false},
                      ClipCase{"Cleared2", [] { return ClipSynth::ClearedJingle(1); }, 0.8f, 3.0f, false},
                      ClipCase{"Cleared3", [] { return ClipSynth::ClearedJingle(2); }, 0.8f, 3.0f, false},
                      ClipCase{"Cleared4", [] { return ClipSynth::ClearedJingle(3); }, 0.8f, 3.0f, false},
                      ClipCase{"Failed", ClipSynth::Failed, 0.8f, 3.0f, false},
                      ClipCase{"Music", ClipSynth::MusicLoop, 20.0f, 40.0f, true}),
    [](const ::testing::TestParamInfo<ClipCase>& p) { return std::string(p.param.name); });

TEST(ClipSynthTest, JinglesAreDistinct) {
  std::set<std::vector<int16_t>> seen;
  std::set<std::string> names;
  for (int i = 0; i < ClipSynth::kJingleCount; ++i) {
    auto clip = ClipSynth::ClearedJingle(i);
    seen.insert(clip->samples);
    names.insert(clip->name);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(names.size(), 4u);
  // Out-of-range indices wrap instead of failing.
  EXPECT_EQ(ClipSynth::ClearedJingle(5)->samples, ClipSynth::ClearedJingle(1)->samples);
  EXPECT_EQ(ClipSynth::ClearedJingle(-1)->samples, ClipSynth::ClearedJingle(3)->samples);
}

TEST(ClipSynthTest, MusicKeepsPlayingThroughout) {
  // No dead stretch: every half second of the loop carries sound.
  auto music = ClipSynth::MusicLoop();
  const size_t window = 22050;
  for (size_t start = 0; start + window <= music->samples.size(); start += window) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += double(music->samples[i]) * music->samples[i];
    EXPECT_GT(std::sqrt(sum / window), 800.0) << "at " << start / 44100.0 << " s";
  }
}

}  // namespace
}  // namespace kw::engine
