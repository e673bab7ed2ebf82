/*
 * Static front for the analytics service: every call but Service goes straight to the
 * AnalyticsService of the current run. Nothing is stored here, so configuration and session state
 * live and end with that run's service.
 */
#include "sdk/analytics/Analytics.h"

#include "api/engine.h"

namespace kw::sdk {

// Each run has its own service: its end closes the session and joins the writer.
AnalyticsService& Analytics::Service() { return engine::PerRun<AnalyticsService>(); }

// The config is taken by value and moved on, so a caller passing a temporary pays for no copy
// here.
void Analytics::Configure(AnalyticsConfig config) { Service().Configure(std::move(config)); }
void Analytics::Initialize() { Service().Initialize(); }
bool Analytics::IsInitialized() { return Service().IsInitialized(); }
// Text arguments here and below are passed on as views without a copy, so they must stay valid for
// the length of the call.
void Analytics::AddDesignEvent(std::string_view eventId) { Service().AddDesignEvent(eventId); }
void Analytics::AddProgressionEvent(ProgressionStatus status, std::string_view progression, int score) {
  Service().AddProgressionEvent(status, progression, score);
}
void Analytics::AddResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId) {
  Service().AddResourceEvent(flow, currency, amount, itemType, itemId);
}
void Analytics::AddAdEvent(AdAction action, AdType adType, std::string_view adSdkName,
                           std::string_view placement) {
  Service().AddAdEvent(action, adType, adSdkName, placement);
}
void Analytics::Flush() { Service().Flush(); }
void Analytics::Shutdown() { Service().Shutdown(); }

}  // namespace kw::sdk
