#include "game/analytics/CustomAnalytics.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace kw::game {

namespace {
// A value outside the enumeration (a cast from a stray integer) reads as its number, as
// the game's other enumeration names do.
std::string StatusName(sdk::ProgressionStatus status) {
  switch (status) {
    case sdk::ProgressionStatus::Start: return "Start";
    case sdk::ProgressionStatus::Complete: return "Complete";
    case sdk::ProgressionStatus::Fail: return "Fail";
    case sdk::ProgressionStatus::Skip: return "Skip";
  }
  return ToText(static_cast<int32_t>(status));
}
std::string FlowName(sdk::ResourceFlowType flow) {
  switch (flow) {
    case sdk::ResourceFlowType::Source: return "Source";
    case sdk::ResourceFlowType::Sink: return "Sink";
  }
  return ToText(static_cast<int32_t>(flow));
}
}  // namespace

CustomAnalytics* CustomAnalytics::Instance() { return instance.Get(); }
void CustomAnalytics::Instance(CustomAnalytics* value) { instance = value; }

void CustomAnalytics::Awake() {
  if (CustomAnalytics* older = instance.Get(); older && older != this) {
    initiatedOnce = true;
    // Two copies on one object: destroying the object would take the newcomer too.
    if (&older->gameObject() == &gameObject())
      Object::Destroy(static_cast<Component*>(older));
    else
      Object::Destroy(&older->gameObject());
  }
  instance = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void CustomAnalytics::Start() {
  // The flag alone is not proof: a newcomer sets it on creation, so if the older
  // instance was replaced before it ever started, the SDK would never be initialised and
  // every event of the run would be refused. Asking the SDK keeps "at most once" intact.
  if (!initiatedOnce || !sdk::Analytics::IsInitialized()) {
    sdk::Analytics::Initialize();
    initiatedOnce = true;
  }
}

void CustomAnalytics::LevelIsStarted(int number) {
  eventMessage(Format("Level_{0}_S", number));
  LevelProgressionGAPROG(number, 0, sdk::ProgressionStatus::Start);
}

void CustomAnalytics::LevelIsCompleted(int number) {
  eventMessage(Format("Level_{0}_C", number));
  LevelProgressionGAPROG(number, 0, sdk::ProgressionStatus::Complete);
}

void CustomAnalytics::LevelIsFailed(int number) {
  eventMessage(Format("Level_{0}_F", number));
  LevelProgressionGAPROG(number, 0, sdk::ProgressionStatus::Fail);
}

void CustomAnalytics::LevelIsSkipped(int number) {
  eventMessage(Format("Level_{0}_S", number));
  LevelProgressionGAPROG(number, 0, sdk::ProgressionStatus::Skip);
}

void CustomAnalytics::eventMessage(std::string eventName) {
  try {
    std::replace(eventName.begin(), eventName.end(), ' ', '_');
    if (initiatedOnce) sdk::Analytics::AddDesignEvent(eventName);
    Log::Info(std::string("Analytics: ") + eventName);
  } catch (const std::exception& e) {
    Log::Info(std::string("Analytics: Error in Analytics: ") + e.what());
  }
}

void CustomAnalytics::LevelProgressionGAPROG(int number, int timeTaken,
                                             sdk::ProgressionStatus gAProgressionStatus) {
  if (initiatedOnce) sdk::Analytics::AddProgressionEvent(gAProgressionStatus, ToText(number), timeTaken);
  Log::Info("Level Progression Event : Level {0} : {1} in {2} seconds", number,
            StatusName(gAProgressionStatus), timeTaken);
}

void CustomAnalytics::ResourcesEventsGA(sdk::ResourceFlowType flowType, int amount,
                                        const std::string& itemType, int itemId) {
  sdk::Analytics::AddResourceEvent(flowType, "Coins", static_cast<float>(amount), itemType, ToText(itemId));
  Log::Info("Resource Event : Coins {0} : {1} to {2} : {3}", amount, FlowName(flowType), itemType, itemId);
}

void CustomAnalytics::GotCoins(int amount, CurrencySourceOfGain sourceOfGain, int level) {
  ResourcesEventsGA(sdk::ResourceFlowType::Source, amount, ToString(sourceOfGain), level);
}

void CustomAnalytics::LostCoins(int amount, CurrencySourceOfLoss source, int indexOfItem) {
  ResourcesEventsGA(sdk::ResourceFlowType::Sink, amount, ToString(source), indexOfItem);
}

void CustomAnalytics::AdCall(sdk::AdAction status, sdk::AdType typeOfAd, const std::string& companyName,
                             const std::string& adID) {
  sdk::Analytics::AddAdEvent(status, typeOfAd, companyName, adID);
}

}  // namespace kw::game
