#pragma once
// One queued analytics event. Built on the caller's thread with nothing but copies of
// its fields and a clock reading; turned into text only on the writer thread.
#include <cstdint>
#include <string>

#include "sdk/analytics/AnalyticsTypes.h"

namespace kw::sdk {

enum class EventKind : uint8_t { SessionStart, Design, Progression, Resource, Ad, SessionEnd };

struct AnalyticsEvent {
  EventKind kind = EventKind::Design;
  int64_t timeMicros = 0;  // wall clock, microseconds since the Unix epoch
  uint64_t seq = 0;        // per session, from 1: a gap in a file shows lost events

  std::string eventId;  // design
  ProgressionStatus status = ProgressionStatus::Start;  // progression
  std::string progression;
  int score = 0;
  ResourceFlowType flow = ResourceFlowType::Source;  // resource
  std::string currency;
  double amount = 0;
  std::string itemType, itemId;
  AdAction action = AdAction::Request;  // ad
  AdType adType = AdType::Banner;
  std::string adSdk, placement;
  std::string gameKey;        // session start; empty when none is set
  double sessionSeconds = 0;  // session end
  uint64_t dropped = 0;       // session end: events the full queue threw away

  static int64_t NowMicros();
};

// One JSON object, no trailing newline. Every string is escaped by the JSON library.
std::string ToJsonLine(const AnalyticsEvent& event, const std::string& sessionId,
                       const std::string& build);

// "2026-03-01T12:00:00.123Z"
std::string FormatUtc(int64_t timeMicros);

}  // namespace kw::sdk
