/*
 * Declares the full-screen format that also remembers the screen orientation it was loaded for.
 */
#pragma once
// A full-screen advert for the moment the game comes to the foreground.
#include <functional>
#include <memory>
#include <string_view>

#include "sdk/ads/AdRequest.h"
#include "sdk/ads/FullScreenAd.h"

namespace kw::sdk {

class AppOpenAd : public FullScreenAd {
 public:
  using LoadCompletion = std::function<void(std::shared_ptr<AppOpenAd> ad, const LoadAdError* error)>;
  // The completion gets either an advert and a null error, or a null advert and the error, so test
  // one before using the other.
  static void Load(std::string_view adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCompletion completion);

  void Show();
  ScreenOrientation orientation() const { return orientation_; }

  // Public because Load builds the advert through std::make_shared.
  AppOpenAd(std::string adUnitId, const HouseAd& content, ScreenOrientation o)
      : FullScreenAd(std::move(adUnitId), content), orientation_(o) {}

 private:
  ScreenOrientation orientation_;
};

}  // namespace kw::sdk
