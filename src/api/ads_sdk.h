#pragma once
// The ads service as the game sees it (local house-ads service on the desktop).
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/AppOpenAd.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/MediationAdapter.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/ads/RewardedInterstitialAd.h"
