#pragma once
// Where coins come from. The enumerator's name is sent as a resource event's item type.
#include <cstdint>
#include <string>

namespace kw::game {

enum class CurrencySourceOfGain : int32_t {
  LevelComplete = 0,
  MenuRewardAdd = 1,
  MenuDailyReward = 2,
  LevelRewardedAd = 3,
};

// A value outside the enumeration reads as its number.
inline std::string ToString(CurrencySourceOfGain source) {
  switch (source) {
    case CurrencySourceOfGain::LevelComplete: return "LevelComplete";
    case CurrencySourceOfGain::MenuRewardAdd: return "MenuRewardAdd";
    case CurrencySourceOfGain::MenuDailyReward: return "MenuDailyReward";
    case CurrencySourceOfGain::LevelRewardedAd: return "LevelRewardedAd";
  }
  return std::to_string(static_cast<int32_t>(source));
}

}  // namespace kw::game
