/*
 * Rewrites the text from the length of a single frame, not an average, cutting off the fraction:
 * 0.016 s shows 62.
 */
#include "game/level/run/HUDFPS.h"

#include <cstdio>

namespace kw::game {

void HUDFPS::Update() {
  if (Time::unscaledTime <= _timer) return;
  if (_fpsText && Time::unscaledDeltaTime > 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "FPS: %d", static_cast<int>(1.0f / Time::unscaledDeltaTime));
    _fpsText->text = buf;
  }
  _timer = Time::unscaledTime + _hudRefreshRate;
}

}  // namespace kw::game
