#pragma once
// The analytics SDK as the game sees it: kw::sdk::Analytics and its value types.
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/AnalyticsTypes.h"
