#pragma once
// Identifier rules of the analytics service. Each check returns the reason an event
// would be refused, or nothing when it is fine; the SDK logs the reason and drops the
// event, so one bad call never poisons a file or a later upload.
//
//   design event id   1 to 5 parts joined by ':', each 1-64 of  A-Z a-z 0-9 - _ . ( ) ! ?
//   progression name  1-64 of  A-Z a-z 0-9 - _ . ( ) ! ?
//   currency          1-64 of  A-Z a-z
//   item type, id     1-64 of  A-Z a-z 0-9 - _ . ( ) ! ?
//   amount            finite and above 0
//   ad SDK name       1-64 of  A-Z a-z 0-9 _
//   placement         1-64 of  A-Z a-z 0-9 - _ . ( ) ! ? : /
//   game key          0-64 of  A-Z a-z 0-9 - _     (empty: none set)
//   build             1-64 of  A-Z a-z 0-9 - _ .
#include <optional>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsTypes.h"

namespace kw::sdk {

class EventValidator {
 public:
  static constexpr size_t kMaxFieldLength = 64;
  static constexpr int kMaxDesignParts = 5;

  static std::optional<std::string> DesignEvent(std::string_view eventId);
  static std::optional<std::string> Progression(ProgressionStatus status, std::string_view name);
  static std::optional<std::string> Resource(ResourceFlowType flow, std::string_view currency,
                                             double amount, std::string_view itemType,
                                             std::string_view itemId);
  static std::optional<std::string> Ad(AdAction action, AdType type, std::string_view sdkName,
                                       std::string_view placement);
  static std::optional<std::string> GameKey(std::string_view key);
  static std::optional<std::string> Build(std::string_view build);

  // A value as a log line may show it: quoted, control and non-ASCII bytes as \xNN,
  // cut after 80 characters.
  static std::string Quote(std::string_view value);
};

}  // namespace kw::sdk
