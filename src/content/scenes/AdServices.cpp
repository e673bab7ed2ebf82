/*
 * Creates three scene objects with one component each and fills in the ad manager's slot
 * identifiers and banner switches.
 */
#include "content/scenes/AdServices.h"

#include "game/ads/AdsCallerManager.h"
#include "game/ads/PlayservicesChecker.h"
#include "game/ads/UmpManagerz.h"
#include "api/engine.h"

namespace kw::content {

void BuildAdServiceObjects() {
  // The identifiers and switches are assigned once AddComponent has returned, so code that runs
  // inside that call still sees the component's defaults.
  auto* ads = Object::Create("AdsCallerManager")->AddComponent<game::AdsCallerManager>();
  // Unit identifiers of the local house-ads service, one per slot.
  ads->Android_BannerAdId = "kerbwise-house/banner-top-left";
  ads->Android_RectangleBannerAdId = "kerbwise-house/medium-rectangle";
  ads->Android_SmallBannerAdId = "kerbwise-house/banner-top";
  ads->Android_IntestritialAdId = "kerbwise-house/interstitial";
  ads->Android_RewardedIntestritialAdID = "kerbwise-house/rewarded-interstitial";
  ads->Android_OpenAdId = "kerbwise-house/app-open";
  ads->UseBanner = true;
  ads->Use2ndBannerBool = false;

  Object::Create("UmpManagerz")->AddComponent<game::UmpManagerz>()->TestBool = false;
  Object::Create("PlayservicesChecker")->AddComponent<game::PlayservicesChecker>();
}

}  // namespace kw::content
