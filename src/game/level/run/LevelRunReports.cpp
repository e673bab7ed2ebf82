/*
 * Forwards a level run's moments to the ad manager and to the analytics. The interstitial count
 * goes up before the ad manager is looked up, so it counts requests, even those made while there
 * is no manager, and not adverts shown.
 */
#include "game/level/run/LevelRunReports.h"

#include "game/ads/AdsCallerManager.h"
#include "game/analytics/CustomAnalytics.h"

namespace kw::game {

void LevelRunReports::AskForInterstitial() {
  ++interstitialRequests_;
  if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->LevelFailedAdCall();
}

void LevelRunReports::AskForRewardedSkip() {
  if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->RewardedAdShowMultiple();
}

void LevelRunReports::Started(int levelNum) { CustomAnalytics::LevelIsStarted(levelNum); }
void LevelRunReports::Completed(int levelNum) { CustomAnalytics::LevelIsCompleted(levelNum); }
void LevelRunReports::Failed(int levelNum) { CustomAnalytics::LevelIsFailed(levelNum); }
void LevelRunReports::Skipped(int levelNum) { CustomAnalytics::LevelIsSkipped(levelNum); }

}  // namespace kw::game
