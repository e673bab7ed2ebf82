#pragma once
// Sums of stored whole numbers. Entries are 32-bit and a tampered or long-lived store
// can hold one near a limit; a sum stops at the limit instead of wrapping round to the
// other sign.
#include <cstdint>
#include <limits>

namespace kw::game {

constexpr int SaturatingAdd(int value, int amount) {
  const int64_t sum = static_cast<int64_t>(value) + amount;
  constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  return static_cast<int>(sum < kMin ? kMin : sum > kMax ? kMax : sum);
}

}  // namespace kw::game
