#pragma once
// Frame times, read by every component. The runtime writes them once per frame.
namespace kw::engine {

struct Time {
  static inline float time = 0;               // scaled game time since start, seconds
  static inline float deltaTime = 0;          // scaled, clamped to kMaxDelta
  static inline float unscaledTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline float timeScale = 1;          // 0 stops fixed steps, delayed calls, waits
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedTime = 0;          // time of the fixed step being run
  static inline long frameCount = 0;
  static constexpr float kMaxDelta = 0.1f;

  static void Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    frameCount = 0;
  }
};

}  // namespace kw::engine
