#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

namespace kw::engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Set as the process exits: a synthesis still running stops adding notes, so a short
// run does not wait out the music it will never play.
std::atomic<bool> gStopping{false};
constexpr double kRate = ClipSynth::kRate;

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct Envelope {
  double attack = 0.005;   // s, linear rise
  double decay = 0;        // s, exponential time constant after the attack; 0 = hold
  double release = 0.05;   // s, linear fade after the note's duration
};

// A float mix buffer. A looping track wraps what runs past its end onto its start, so
// the tails of the last notes sound under the first ones and the seam is continuous.
class Track {
 public:
  Track(double seconds, bool loop) : buf_(static_cast<size_t>(std::llround(seconds * kRate)), 0.0f), loop_(loop) {}

  // A note of summed harmonics (partial k at (k+1) x freq), phase-rotated per sample.
  void Tone(double start, double dur, double freq, float amp, const Envelope& env,
            std::initializer_list<float> partials = {1.0f}) {
    if (gStopping.load(std::memory_order_relaxed)) return;
    struct Osc {
      double c, s, x, y;
      float a;
    };
    Osc osc[8];
    int n = 0;
    int k = 1;
    for (float a : partials) {
      double f = freq * k++;
      if (n == 8 || f > kRate * 0.45 || a == 0.0f) continue;
      double w = kTwoPi * f / kRate;
      osc[n++] = {std::cos(w), std::sin(w), 1.0, 0.0, a};
    }
    const double attackN = std::max(1.0, env.attack * kRate);
    const double durN = dur * kRate, relN = std::max(1.0, env.release * kRate);
    const double decayMul = env.decay > 0 ? std::exp(-1.0 / (env.decay * kRate)) : 1.0;
    const size_t total = static_cast<size_t>(durN + relN);
    const size_t s0 = static_cast<size_t>(std::llround(start * kRate));
    double decayLevel = 1.0, releaseFrom = -1.0;
    for (size_t i = 0; i < total; ++i) {
      double e = std::min(1.0, static_cast<double>(i) / attackN) * decayLevel;
      if (static_cast<double>(i) >= attackN) decayLevel *= decayMul;
      if (static_cast<double>(i) >= durN) {
        if (releaseFrom < 0) releaseFrom = e;
        e = releaseFrom * std::max(0.0, 1.0 - (static_cast<double>(i) - durN) / relN);
      }
      double v = 0;
      for (int j = 0; j < n; ++j) {
        Osc& o = osc[j];
        v += o.a * o.y;
        double x = o.x * o.c - o.y * o.s;
        o.y = o.x * o.s + o.y * o.c;
        o.x = x;
        if ((i & 1023) == 1023) {  // keep the phasor on the unit circle
          double r = 1.0 / std::sqrt(o.x * o.x + o.y * o.y);
          o.x *= r;
          o.y *= r;
        }
      }
      Add(s0 + i, static_cast<float>(v * e * amp));
    }
  }

  // A sawtooth-like voice gliding from f0 to f1, with optional vibrato.
  void Glide(double start, double dur, double f0, double f1, float amp, const Envelope& env,
             double vibHz = 0, double vibDepth = 0) {
    if (gStopping.load(std::memory_order_relaxed)) return;
    const size_t s0 = static_cast<size_t>(std::llround(start * kRate));
    const size_t total = static_cast<size_t>((dur + env.release) * kRate);
    double phase = 0;
    for (size_t i = 0; i < total; ++i) {
      double t = static_cast<double>(i) / kRate;
      double f = f0 + (f1 - f0) * std::min(1.0, t / dur);
      f *= 1.0 + vibDepth * std::sin(kTwoPi * vibHz * t);
      phase += kTwoPi * f / kRate;
      double v = std::sin(phase) + 0.45 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase) + 0.12 * std::sin(4 * phase);
      Add(s0 + i, static_cast<float>(v * Level(t, dur, env) * amp));
    }
  }

  // A soft kick: a sine falling in pitch.
  void Kick(double start, float amp) {
    if (gStopping.load(std::memory_order_relaxed)) return;
    const size_t s0 = static_cast<size_t>(std::llround(start * kRate));
    double phase = 0;
    for (size_t i = 0; i < static_cast<size_t>(0.3 * kRate); ++i) {
      double t = static_cast<double>(i) / kRate;
      phase += kTwoPi * (48.0 + 70.0 * std::exp(-t / 0.03)) / kRate;
      double e = std::min(1.0, t / 0.002) * std::exp(-t / 0.08) * std::max(0.0, 1.0 - t / 0.3);
      Add(s0 + i, static_cast<float>(std::sin(phase) * e * amp));
    }
  }

  // Bright noise (differenced white noise) with a fast decay: hats, ticks.
  void Noise(double start, double decay, double length, float amp) {
    if (gStopping.load(std::memory_order_relaxed)) return;
    const size_t s0 = static_cast<size_t>(std::llround(start * kRate));
    float prev = 0;
    for (size_t i = 0; i < static_cast<size_t>(length * kRate); ++i) {
      double t = static_cast<double>(i) / kRate;
      float w = NextNoise();
      double e = std::min(1.0, t / 0.0005) * std::exp(-t / decay) * std::max(0.0, 1.0 - t / length);
      Add(s0 + i, static_cast<float>((w - prev) * 0.5f * e * amp));
      prev = w;
    }
  }

  // Scales to `peak` of full scale and converts; nothing can clip.
  AudioClipPtr Finish(const char* name, float peak) const {
    float maxAbs = 0;
    for (float v : buf_) maxAbs = std::max(maxAbs, std::fabs(v));
    const float gain = maxAbs > 0 ? peak / maxAbs : 0.0f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->frequency = ClipSynth::kRate;
    clip->samples.resize(buf_.size());
    for (size_t i = 0; i < buf_.size(); ++i) {
      float v = std::clamp(buf_[i] * gain, -1.0f, 1.0f) * 32767.0f;
      clip->samples[i] = static_cast<int16_t>(std::lround(v));
    }
    return clip;
  }

 private:
  static double Level(double t, double dur, const Envelope& env) {
    double e = std::min(1.0, t / std::max(env.attack, 1e-4));
    if (env.decay > 0) e *= std::exp(-std::max(0.0, t - env.attack) / env.decay);
    if (t > dur) {
      double atEnd = std::min(1.0, dur / std::max(env.attack, 1e-4)) *
                     (env.decay > 0 ? std::exp(-std::max(0.0, dur - env.attack) / env.decay) : 1.0);
      e = atEnd * std::max(0.0, 1.0 - (t - dur) / std::max(env.release, 1e-4));
    }
    return e;
  }
  void Add(size_t i, float v) {
    if (i >= buf_.size()) {
      if (!loop_) return;
      i %= buf_.size();
    }
    buf_[i] += v;
  }
  float NextNoise() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / 8388608.0f - 1.0f;
  }

  std::vector<float> buf_;
  bool loop_;
  uint32_t seed_ = 0x5eed1234u;
};

const Envelope kBell{0.003, 0.35, 0.08};

}  // namespace

AudioClipPtr ClipSynth::Click() {
  static const AudioClipPtr clip = [] {
    Track t(0.04, false);
    t.Tone(0, 0.012, 2400, 0.6f, {0.0005, 0.004, 0.02}, {1.0f, 0.3f});
    t.Noise(0, 0.002, 0.02, 0.5f);
    return t.Finish("Click", 0.6f);
  }();
  return clip;
}

AudioClipPtr ClipSynth::ReverseBeep() {
  static const AudioClipPtr clip = [] {
    // 0.14 s of tone in a 0.5 s cycle: two beeps a second when looped.
    Track t(0.5, false);
    t.Tone(0, 0.14, 1175, 0.7f, {0.004, 0, 0.01}, {1.0f, 0.0f, 0.22f});
    return t.Finish("ReverseBeep", 0.7f);
  }();
  return clip;
}

AudioClipPtr ClipSynth::ClearedJingle(int index) {
  index = ((index % kJingleCount) + kJingleCount) % kJingleCount;
  static std::once_flag once[kJingleCount];
  static AudioClipPtr clips[kJingleCount];
  std::call_once(once[index], [index] { clips[index] = SynthJingle(index); });
  return clips[index];
}

AudioClipPtr ClipSynth::SynthJingle(int index) {
  struct Note {
    double at, len, midi;
  };
  std::vector<Note> notes;
  std::vector<double> chord;  // held under the last note
  double chordAt = 0;
  switch (index) {
    case 0:  // rising major arpeggio
      notes = {{0, 0.1, 72}, {0.1, 0.1, 76}, {0.2, 0.1, 79}, {0.3, 0.6, 84}};
      chord = {72, 76, 79};
      chordAt = 0.3;
      break;
    case 1:  // bright G figure, up and over
      notes = {{0, 0.09, 79}, {0.09, 0.09, 74}, {0.18, 0.09, 79}, {0.27, 0.09, 83}, {0.36, 0.6, 86}};
      chord = {67, 71, 74};
      chordAt = 0.36;
      break;
    case 2:  // fanfare: short, short, short, long
      notes = {{0, 0.1, 72}, {0.14, 0.1, 72}, {0.28, 0.1, 72}, {0.45, 0.7, 79}};
      chord = {64, 67, 72};
      chordAt = 0.45;
      break;
    default:  // quick pentatonic run with a high finish
      notes = {{0, 0.07, 72}, {0.07, 0.07, 74}, {0.14, 0.07, 76}, {0.21, 0.07, 79},
               {0.28, 0.07, 81}, {0.35, 0.5, 84}, {0.35, 0.5, 88}};
      chord = {65, 69, 72};
      chordAt = 0.35;
      break;
  }
  Track t(1.6, false);
  for (auto& n : notes) t.Tone(n.at, n.len, Midi(n.midi), 0.5f, kBell, {1.0f, 0.35f, 0.15f, 0.06f});
  for (double m : chord) t.Tone(chordAt, 0.7, Midi(m), 0.16f, {0.02, 0.6, 0.3}, {1.0f, 0.2f});
  static const char* kNames[kJingleCount] = {"Cleared1", "Cleared2", "Cleared3", "Cleared4"};
  return t.Finish(kNames[index], 0.8f);
}

AudioClipPtr ClipSynth::Failed() {
  static const AudioClipPtr clip = [] {
    Track t(1.9, false);
    const Envelope wah{0.03, 0, 0.06};
    t.Glide(0.0, 0.28, Midi(67), Midi(66.8), 0.4f, wah);
    t.Glide(0.33, 0.28, Midi(66), Midi(65.8), 0.4f, wah);
    t.Glide(0.66, 0.28, Midi(65), Midi(64.8), 0.4f, wah);
    t.Glide(0.99, 0.75, Midi(64), Midi(63), 0.4f, {0.03, 0, 0.12}, 6.0, 0.012);
    return t.Finish("Failed", 0.75f);
  }();
  return clip;
}

AudioClipPtr ClipSynth::EngineLoop(int step) {
  step = std::clamp(step, 0, kEngineSteps - 1);
  // Whole samples per period: 36 Hz at idle up to about 120 Hz.
  const int period = static_cast<int>(kRate / (36.0 + 84.0 * step / (kEngineSteps - 1)));
  const int periods = std::max(1, static_cast<int>(0.3 * kRate / period));
  auto clip = std::make_shared<AudioClip>();
  clip->name = "Engine" + std::to_string(step);
  clip->frequency = kRate;
  clip->samples.resize(static_cast<size_t>(period) * periods);
  // The same rough edge in every period, so the loop stays seamless.
  std::vector<double> grit(static_cast<size_t>(period));
  uint32_t seed = 12345u;
  for (double& g : grit) {
    seed = seed * 1664525u + 1013904223u;
    g = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.12;
  }
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    double th = 2.0 * 3.14159265358979 * static_cast<double>(i % period) / period;
    double v = 0.5 * std::sin(th) + 0.28 * std::sin(2 * th + 0.4) + 0.16 * std::sin(3 * th + 1.1) +
               0.08 * std::sin(5 * th) + grit[i % period];
    clip->samples[i] = static_cast<int16_t>(std::clamp(v * 0.3, -1.0, 1.0) * 32767);
  }
  return clip;
}

AudioClipPtr ClipSynth::Thump() {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "Thump";
  clip->frequency = kRate;
  const int n = static_cast<int>(0.22 * kRate);
  clip->samples.resize(static_cast<size_t>(n));
  uint32_t seed = 777u;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = 40.0 + 50.0 * std::exp(-t * 30);
    phase += 2.0 * 3.14159265358979 * f / kRate;
    seed = seed * 1664525u + 1013904223u;
    double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * std::exp(-t * 60);
    double attack = std::min(1.0, t / 0.003), release = std::min(1.0, (0.22 - t) / 0.02);
    double v = (0.8 * std::sin(phase) * std::exp(-t * 14) + 0.5 * noise) * attack * release;
    clip->samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(v * 0.7, -1.0, 1.0) * 32767);
  }
  return clip;
}

AudioClipPtr ClipSynth::MusicLoop() {
  // 100 beats a minute: 0.6 s a beat (26460 samples, so every bar starts on a whole
  // sample), 12 bars of 4 beats.
  constexpr double kBeat = 0.6;
  constexpr double kBar = 4 * kBeat;
  constexpr int kBars = 12;
  Track t(kBars * kBar, true);

  struct Chord {
    int bass;            // MIDI note of the root, low register
    double tones[3];     // voiced near middle C
  };
  const Chord C{36, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {60, 64, 69}}, F{41, {60, 65, 69}},
      Dm{38, {62, 65, 69}}, Em{40, {59, 64, 67}};
  const Chord bars[kBars] = {C, G, Am, F, C, G, Am, F, Dm, Em, F, G};

  struct Note {
    double beat, len;
    int midi;
  };
  const std::vector<Note> tune[kBars] = {
      {{0, 1.5, 76}, {1.5, 0.5, 79}, {2, 1, 76}, {3, 1, 72}},
      {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 1, 74}, {3, 1, 79}},
      {{0, 1.5, 76}, {1.5, 0.5, 72}, {2, 1, 69}, {3, 1, 72}},
      {{0, 3, 72}, {3, 1, 69}},
      {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 1, 79}, {3, 1, 84}},
      {{0, 1.5, 83}, {1.5, 0.5, 79}, {2, 2, 74}},
      {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 1, 76}, {3, 1, 72}},
      {{0, 1, 77}, {1, 1, 76}, {2, 2, 72}},
      {{0, 1.5, 74}, {1.5, 0.5, 77}, {2, 2, 81}},
      {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 2, 71}},
      {{0, 1, 72}, {1, 1, 77}, {2, 1, 81}, {3, 1, 79}},
      {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}},
  };

  const Envelope pad{0.45, 0, 0.7}, pluck{0.008, 0.45, 0.08}, keys{0.012, 0.8, 0.15};
  for (int b = 0; b < kBars; ++b) {
    const double at = b * kBar;
    const Chord& ch = bars[b];
    for (double m : ch.tones) {
      // Two slightly detuned voices give the pad its slow shimmer.
      t.Tone(at, kBar, Midi(m), 0.055f, pad, {1.0f, 0.18f, 0.05f});
      t.Tone(at, kBar, Midi(m) * 1.003, 0.04f, pad, {1.0f, 0.1f});
    }
    // Bass: root, a pickup, the fifth, the octave.
    const double root = Midi(ch.bass);
    const Note bass[] = {{0, 0.9, 0}, {1.5, 0.4, 0}, {2, 0.9, 7}, {3, 0.8, 12}};
    for (auto& n : bass)
      t.Tone(at + n.beat * kBeat, n.len * kBeat, root * std::pow(2.0, n.midi / 12.0), 0.2f, pluck,
             {1.0f, 0.45f, 0.12f});
    for (auto& n : tune[b])
      t.Tone(at + n.beat * kBeat, n.len * kBeat, Midi(n.midi), 0.12f, keys, {1.0f, 0.3f, 0.1f, 0.03f});
    // A soft beat: kick on one and three, a light hat on the off-beats.
    t.Kick(at, 0.22f);
    t.Kick(at + 2 * kBeat, 0.18f);
    for (int e = 0; e < 4; ++e) t.Noise(at + (e + 0.5) * kBeat, 0.025, 0.08, 0.05f);
  }
  return t.Finish("Music", 0.8f);
}

namespace {
// The worker of MusicLoopAsync, told to stop and joined as the process exits.
struct MusicJob {
  std::shared_future<AudioClipPtr> music;
  std::thread worker;
  ~MusicJob() {
    gStopping = true;
    if (worker.joinable()) worker.join();
  }
};
}  // namespace

std::shared_future<AudioClipPtr> ClipSynth::MusicLoopAsync() {
  static std::mutex mutex;
  static MusicJob job;
  std::lock_guard lock(mutex);
  if (!job.music.valid()) {
    std::promise<AudioClipPtr> promise;
    job.music = promise.get_future().share();
    job.worker = std::thread([p = std::move(promise)]() mutable { p.set_value(ClipSynth::MusicLoop()); });
  }
  return job.music;
}

}  // namespace kw::engine
