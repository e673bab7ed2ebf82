#pragma once
// The process-wide analytics SDK, as the game and the app call it. The app configures
// it with the data directory at start-up; the game initialises it and sends events. The
// session is ended and its events flushed when the process exits normally.
#include <string_view>

#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/AnalyticsTypes.h"

namespace kw::sdk {

class Analytics {
 public:
  static void Configure(AnalyticsConfig config);
  static void Initialize();
  static bool IsInitialized();

  static void AddDesignEvent(std::string_view eventId);
  static void AddProgressionEvent(ProgressionStatus status, std::string_view progression, int score);
  static void AddResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                               std::string_view itemType, std::string_view itemId);
  static void AddAdEvent(AdAction action, AdType adType, std::string_view adSdkName,
                         std::string_view placement);

  static void Flush();
  static void Shutdown();
  static AnalyticsService& Service();
};

}  // namespace kw::sdk
