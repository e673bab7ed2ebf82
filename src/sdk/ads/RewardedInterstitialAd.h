#pragma once
// A full-screen advert that pays a reward once it has been watched for 5 seconds.
// It can be closed at any time; closed earlier, it earns nothing.
#include <functional>
#include <memory>
#include <string_view>

#include "sdk/ads/AdRequest.h"
#include "sdk/ads/FullScreenAd.h"

namespace kw::sdk {

class RewardedInterstitialAd : public FullScreenAd {
 public:
  static constexpr float kRewardAfterSeconds = 5.0f;
  using LoadCompletion = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const LoadAdError* error)>;
  static void Load(std::string_view adUnitId, const AdRequest& request, LoadCompletion completion);

  // `earned` runs on the service's worker thread, not on the main thread.
  void Show(std::function<void(const Reward&)> earned);

  RewardedInterstitialAd(std::string adUnitId, const HouseAd& content) : FullScreenAd(std::move(adUnitId), content) {}
};

}  // namespace kw::sdk
