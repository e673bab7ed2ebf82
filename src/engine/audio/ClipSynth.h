#pragma once
// The game's sounds, synthesised at start-up: 44100 Hz mono, the same samples on every
// run. Each clip starts and ends at rest (no click when played or stopped at its end);
// the beeper and the music are built to loop. The click, the beeper, the jingles and the
// failed sound are synthesised once per process and shared by every caller (each level
// load would otherwise spend milliseconds on them): treat their samples as read-only.
#include <future>

#include "engine/audio/Audio.h"

namespace kw::engine {

class ClipSynth {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kJingleCount = 4;

  // A short UI tick.
  static AudioClipPtr Click();
  // One reversing-sensor beep and the pause after it; played on loop while reversing.
  static AudioClipPtr ReverseBeep();
  // One of four level-cleared jingles (index 0..3; others wrap).
  static AudioClipPtr ClearedJingle(int index);
  // A falling "wah-wah" for a failed level.
  static AudioClipPtr Failed();
  // About 29 s of calm music (chords, bass, a simple tune, a soft beat) whose end runs
  // straight into its start.
  static AudioClipPtr MusicLoop();
  // The music loop, synthesised once per process on a worker thread (it takes over a
  // tenth of a second, too long for the start-up): the first call starts the work,
  // every call shares its result.
  static std::shared_future<AudioClipPtr> MusicLoopAsync();
  // An engine at one of kEngineSteps speeds (0 idle .. kEngineSteps - 1 flat out), a
  // whole number of firing periods long so it loops without a seam.
  static constexpr int kEngineSteps = 16;
  static AudioClipPtr EngineLoop(int step);
  // A dull knock of bodywork on something solid.
  static AudioClipPtr Thump();

 private:
  static AudioClipPtr SynthJingle(int index);
};

}  // namespace kw::engine
