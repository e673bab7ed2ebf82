/*
 * Requests an app-open advert from the ads service and wraps the returned content in an object the
 * game can show once. The result comes through the completion; the overlay and its events are
 * handled by the shared full-screen base.
 */
#include "sdk/ads/AppOpenAd.h"

#include "sdk/ads/AdsService.h"

namespace kw::sdk {

void AppOpenAd::Load(std::string_view adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCompletion completion) {
  // The unit id is copied into the callback because a string_view may dangle before the answer
  // arrives.
  AdsService::Get().Load("app_open", adUnitId, request,
                         [unit = std::string(adUnitId), made = std::make_shared<std::shared_ptr<AppOpenAd>>(), orientation, completion](const AdError* error,
                                                                                 const HouseAd* ad) {
                           if (!completion) return;
                           if (error) completion(nullptr, error);
                           else {
                             // A repeated answer hands over the same advert.
                             if (!*made) *made = std::make_shared<AppOpenAd>(unit, *ad, orientation);
                             completion(*made, nullptr);
                           }
                         });
}

// A closeAfter of 0 leaves the close button usable from the start; no reward is set.
void AppOpenAd::Show() { ShowOverlay("Welcome back - Ad", 0, 0, nullptr); }

}  // namespace kw::sdk
