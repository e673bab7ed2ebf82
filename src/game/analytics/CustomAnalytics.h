#pragma once
// The analytics layer: turns the game's level facts into the SDK's events and a line of
// the debug log each. Every entry point is static, so callers need no reference to the
// component; the live instance only initialises the SDK when it starts.
//
// One instance at a time, surviving scene loads. Unlike the ad manager and the music
// player, a newcomer replaces the older instance (destroying its object) and, since the
// older one has initialised the SDK, sends at once.
#include <string>

#include "game/analytics/CurrencySourceOfGain.h"
#include "game/analytics/CurrencySourceOfLoss.h"
#include "api/analytics_sdk.h"
#include "api/engine.h"

namespace kw::game {

class CustomAnalytics;
// What the analytics layer keeps for the run.
struct CustomAnalyticsShared {
  bool initiatedOnce = false;
  Ref<CustomAnalytics> instance;
};

class CustomAnalytics : public Behaviour {
 public:
  // Set once this layer has initialised the SDK, and when a second instance is created.
  // Design and progression events are sent only while it is set.
  static inline PerRunField<&CustomAnalyticsShared::initiatedOnce> initiatedOnce;

  static CustomAnalytics* Instance();
  static void Instance(CustomAnalytics* value);

  void Awake() override;
  void Start() override;

  static void LevelIsStarted(int number);
  static void LevelIsCompleted(int number);
  static void LevelIsFailed(int number);
  // Same design event as a start; only the progression status tells them apart.
  static void LevelIsSkipped(int number);

  static void eventMessage(std::string eventName);
  static void LevelProgressionGAPROG(int number, int timeTaken, sdk::ProgressionStatus gAProgressionStatus);
  static void ResourcesEventsGA(sdk::ResourceFlowType flowType, int amount, const std::string& itemType,
                                int itemId);
  static void GotCoins(int amount, CurrencySourceOfGain sourceOfGain, int level);
  static void LostCoins(int amount, CurrencySourceOfLoss source, int indexOfItem);
  static void AdCall(sdk::AdAction status, sdk::AdType typeOfAd, const std::string& companyName,
                     const std::string& adID);

 private:
  static inline PerRunField<&CustomAnalyticsShared::instance> instance;
};

}  // namespace kw::game
