/*
 * Loads a rewarded interstitial and, when its overlay reports the reward as earned, passes that on
 * to the game through the service's worker. An empty completion or reward callback is accepted and
 * skipped.
 */
#include "sdk/ads/RewardedInterstitialAd.h"

#include "sdk/ads/AdsService.h"

namespace kw::sdk {

void RewardedInterstitialAd::Load(std::string_view adUnitId, const AdRequest& request, LoadCompletion completion) {
  AdsService::Get().Load("rewarded_interstitial", adUnitId, request,
                         [unit = std::string(adUnitId), made = std::make_shared<std::shared_ptr<RewardedInterstitialAd>>(), completion](const AdError* error, const HouseAd* ad) {
                           if (!completion) return;
                           if (error) completion(nullptr, error);
                           else {
                             // A repeated answer hands over the same advert.
                             if (!*made) *made = std::make_shared<RewardedInterstitialAd>(unit, *ad);
                             completion(*made, nullptr);
                           }
                         });
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> earned) {
  // The callback is captured by value because it runs well after Show has returned.
  ShowOverlay("Rewarded ad", 0, kRewardAfterSeconds, [earned] {
    if (!earned) return;
    auto& service = AdsService::Get();
    const int times = service.settings().rewardTwice ? 2 : 1;
    // Each reward is a separate worker job. With rewardTwice set the callback runs twice for one
    // viewing, so the receiver must tolerate duplicates.
    for (int i = 0; i < times; ++i) service.RunOnWorker([earned] { earned(Reward{}); });
  });
}

}  // namespace kw::sdk
