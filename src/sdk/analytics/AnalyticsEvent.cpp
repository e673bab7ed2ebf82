/*
 * Supplies the clock reading for an analytics event and turns a finished event into one line of
 * JSON. ToJsonLine writes the common fields, then those of the event's kind, using FormatUtc for
 * the time stamp.
 */
#include "sdk/analytics/AnalyticsEvent.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

namespace kw::sdk {

int64_t AnalyticsEvent::NowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string FormatUtc(int64_t timeMicros) {
  // Splits whole seconds from the rest and cuts to milliseconds without rounding: 1500999 gives 1
  // s and 500 ms, printed as 1970-01-01T00:00:01.500Z.
  std::time_t seconds = static_cast<std::time_t>(timeMicros / 1000000);
  int millis = static_cast<int>((timeMicros % 1000000) / 1000);
  std::tm tm{};
  // Fills the local tm; plain gmtime would return a static buffer shared between threads.
  gmtime_r(&seconds, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buf;
}

std::string ToJsonLine(const AnalyticsEvent& e, const std::string& sessionId, const std::string& build) {
  // The ordered type keeps insertion order, so lines start with ts, session, seq and build; the
  // default json type would sort the keys.
  nlohmann::ordered_json j;
  j["ts"] = FormatUtc(e.timeMicros);
  j["session"] = sessionId;
  j["seq"] = e.seq;
  j["build"] = build;
  // Only the fields of the event's own kind are written. The others still hold defaults, which
  // would look like real data in the file.
  switch (e.kind) {
    case EventKind::SessionStart:
      j["kind"] = "session_start";
      if (!e.gameKey.empty()) j["game_key"] = e.gameKey;
      break;
    case EventKind::Design:
      j["kind"] = "design";
      j["event_id"] = e.eventId;
      break;
    case EventKind::Progression:
      j["kind"] = "progression";
      j["status"] = WireName(e.status);
      j["progression"] = e.progression;
      j["score"] = e.score;
      break;
    case EventKind::Resource:
      j["kind"] = "resource";
      j["flow"] = WireName(e.flow);
      j["currency"] = e.currency;
      j["amount"] = e.amount;
      j["item_type"] = e.itemType;
      j["item_id"] = e.itemId;
      break;
    case EventKind::Ad:
      j["kind"] = "ad";
      j["action"] = WireName(e.action);
      j["ad_type"] = WireName(e.adType);
      j["ad_sdk"] = e.adSdk;
      j["placement"] = e.placement;
      break;
    case EventKind::SessionEnd:
      j["kind"] = "session_end";
      j["length_s"] = e.sessionSeconds;
      j["dropped"] = e.dropped;
      break;
  }
  // Replace rather than throw on bytes that are not UTF-8: a bad field must not stop
  // the writer (validated fields are ASCII, but the settings file is outside input).
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kw::sdk
