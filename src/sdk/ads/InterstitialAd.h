#pragma once
// A full-screen advert between screens; closable after 2 seconds.
#include <functional>
#include <memory>
#include <string_view>

#include "sdk/ads/AdRequest.h"
#include "sdk/ads/FullScreenAd.h"

namespace kw::sdk {

class InterstitialAd : public FullScreenAd {
 public:
  static constexpr float kCloseAfterSeconds = 2.0f;
  // The completion runs on the main thread with the advert, or with an error.
  using LoadCompletion = std::function<void(std::shared_ptr<InterstitialAd> ad, const LoadAdError* error)>;
  static void Load(std::string_view adUnitId, const AdRequest& request, LoadCompletion completion);

  void Show();

  InterstitialAd(std::string adUnitId, const HouseAd& content) : FullScreenAd(std::move(adUnitId), content) {}
};

}  // namespace kw::sdk
