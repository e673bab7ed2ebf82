#pragma once
// PingPong(a, length): rises from 0 to length and falls back to 0, period 2 x length.
#include <cmath>

namespace kw::game {

inline float PingPong(float a, float length) {
  if (length <= 0) return 0;
  float r = std::fmod(a, 2 * length);
  if (r < 0) r += 2 * length;
  return length - std::fabs(r - length);
}

}  // namespace kw::game
