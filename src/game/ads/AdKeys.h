#pragma once
// The advertising entries of the saved progress store, as the ad components use them.
// Interim copy until the shared key registry carries them.
#include <string_view>

namespace kw::game::adkeys {
inline constexpr std::string_view kNpa = "npa";
inline constexpr std::string_view kPServicesDB = "PServicesDB";
inline constexpr std::string_view kLowerDvc = "LowerDvc";
inline constexpr std::string_view kPauseAdCallDB = "PauseAdCallDB";
inline constexpr std::string_view kLvlCompleteAdCallDB = "LvlCompleteAdCallDB";
inline constexpr std::string_view kLvlFailedAdCallDB = "LvlFailedAdCallDB";
inline constexpr std::string_view kRewardAdCallDB = "RewardAdCallDB";
inline constexpr std::string_view kRewardWacthed = "RewardWacthed";
inline constexpr std::string_view kAdScreenShow = "AdScreenShow";
inline constexpr std::string_view kCashDB = "CashDB";
inline constexpr std::string_view kPservices = "Pservices";
}  // namespace kw::game::adkeys
