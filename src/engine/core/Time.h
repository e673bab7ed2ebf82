#pragma once
// Frame times, read by every component; the runtime writes them once per frame. Each
// run has its own clock (RunContext::time); these faces reach the current run's.
#include "engine/core/RunContext.h"

namespace kw::engine {

struct Time {
  static inline PerRunField<&TimeState::time> time;  // scaled game time since start, seconds
  // What moves with time in a scene follows this clock, so a scene plays the same
  // however long the run has gone on before it.
  static inline PerRunField<&TimeState::timeSinceLevelLoad> timeSinceLevelLoad;
  static inline PerRunField<&TimeState::deltaTime> deltaTime;  // scaled, clamped to kMaxDelta
  static inline PerRunField<&TimeState::unscaledTime> unscaledTime;
  static inline PerRunField<&TimeState::unscaledDeltaTime> unscaledDeltaTime;
  static inline PerRunField<&TimeState::timeScale> timeScale;  // 0 stops fixed steps, delayed calls, waits
  static inline PerRunField<&TimeState::fixedDeltaTime> fixedDeltaTime;
  static inline PerRunField<&TimeState::fixedTime> fixedTime;  // time of the fixed step being run
  static inline PerRunField<&TimeState::frameCount> frameCount;
  static constexpr float kMaxDelta = 0.1f;

  static void Reset() { RunContext::Current().time = {}; }
};

}  // namespace kw::engine
