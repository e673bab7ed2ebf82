/*
 * Loads an interstitial through the ads service and shows it with a delayed close button. The
 * completion receives the advert or an error, and the base class does the rest.
 */
#include "sdk/ads/InterstitialAd.h"

#include "sdk/ads/AdsService.h"

namespace kw::sdk {

void InterstitialAd::Load(std::string_view adUnitId, const AdRequest& request, LoadCompletion completion) {
  // Copies of the callback share `made`, which is how a repeated answer finds the object created
  // by the first.
  AdsService::Get().Load("interstitial", adUnitId, request,
                         [unit = std::string(adUnitId), made = std::make_shared<std::shared_ptr<InterstitialAd>>(), completion](const AdError* error, const HouseAd* ad) {
                           if (!completion) return;
                           if (error) completion(nullptr, error);
                           else {
                             // A repeated answer hands over the same advert.
                             if (!*made) *made = std::make_shared<InterstitialAd>(unit, *ad);
                             completion(*made, nullptr);
                           }
                         });
}

void InterstitialAd::Show() { ShowOverlay("Ad", kCloseAfterSeconds, 0, nullptr); }

}  // namespace kw::sdk
