#pragma once
// The values the analytics SDK understands. Wire names are what the events file holds;
// they are the SDK's own and stay stable so stored files keep reading the same.
#include <cstdint>
#include <string_view>

namespace kw::sdk {

enum class ProgressionStatus : int32_t { Start = 0, Complete = 1, Fail = 2, Skip = 3 };
enum class ResourceFlowType : int32_t { Source = 0, Sink = 1 };
enum class AdAction : int32_t { Request = 0, Loaded = 1, Show = 2, FailedShow = 3, Clicked = 4,
                                RewardReceived = 5 };
enum class AdType : int32_t { Banner = 0, Interstitial = 1, RewardedVideo = 2,
                              RewardedInterstitial = 3, AppOpen = 4 };

// Empty for a value outside the enumeration (a cast from a stray integer).
constexpr std::string_view WireName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    case ProgressionStatus::Skip: return "skip";
  }
  return {};
}
constexpr std::string_view WireName(ResourceFlowType f) {
  switch (f) {
    case ResourceFlowType::Source: return "source";
    case ResourceFlowType::Sink: return "sink";
  }
  return {};
}
constexpr std::string_view WireName(AdAction a) {
  switch (a) {
    case AdAction::Request: return "request";
    case AdAction::Loaded: return "loaded";
    case AdAction::Show: return "show";
    case AdAction::FailedShow: return "failed_show";
    case AdAction::Clicked: return "clicked";
    case AdAction::RewardReceived: return "reward_received";
  }
  return {};
}
constexpr std::string_view WireName(AdType t) {
  switch (t) {
    case AdType::Banner: return "banner";
    case AdType::Interstitial: return "interstitial";
    case AdType::RewardedVideo: return "rewarded_video";
    case AdType::RewardedInterstitial: return "rewarded_interstitial";
    case AdType::AppOpen: return "app_open";
  }
  return {};
}

}  // namespace kw::sdk
