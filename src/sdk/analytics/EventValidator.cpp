/*
 * Decides whether event fields and settings values may be used, and words the reason when not. The
 * public checks share CheckField, which tests one field against the length limit and a CharSet;
 * enum values are tested through WireName, and the amount by itself. Checks stop at the first
 * fault, so a caller gets one reason at a time. Nothing here keeps state between calls.
 */
#include "sdk/analytics/EventValidator.h"

#include <cmath>
#include <cstdio>

namespace kw::sdk {

namespace {

// Plain range tests, independent of the locale, so bytes outside ASCII never pass.
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }

// The description is printed in the refusal, so it has to name the same characters that the
// function allows.
struct CharSet {
  const char* description;
  bool (*allows)(char);
};
// Leaves out ':', which DesignEvent uses to split an id into parts.
const CharSet kIdentifier{"A-Z a-z 0-9 - _ . ( ) ! ?", [](char c) {
                            return IsAlnum(c) || c == '-' || c == '_' || c == '.' || c == '(' ||
                                   c == ')' || c == '!' || c == '?';
                          }};
const CharSet kLetters{"A-Z a-z", [](char c) { return IsAlpha(c); }};
const CharSet kSdkName{"A-Z a-z 0-9 _", [](char c) { return IsAlnum(c) || c == '_'; }};
const CharSet kPlacement{"A-Z a-z 0-9 - _ . ( ) ! ? : /", [](char c) {
                           return kIdentifier.allows(c) || c == ':' || c == '/';
                         }};
const CharSet kKey{"A-Z a-z 0-9 - _", [](char c) { return IsAlnum(c) || c == '-' || c == '_'; }};
const CharSet kBuild{"A-Z a-z 0-9 - _ .",
                     [](char c) { return IsAlnum(c) || c == '-' || c == '_' || c == '.'; }};

// `showValue` false keeps a value out of log lines (the game key).
std::optional<std::string> CheckField(std::string_view label, std::string_view value,
                                      const CharSet& set, bool mayBeEmpty = false,
                                      bool showValue = true) {
  // The space belongs to the shown text, so a hidden value leaves no gap: "game key is longer than
  // 64 characters".
  const std::string shown = showValue ? " " + EventValidator::Quote(value) : std::string();
  if (value.empty()) {
    if (mayBeEmpty) return std::nullopt;
    return std::string(label) + " is empty";
  }
  if (value.size() > EventValidator::kMaxFieldLength)
    return std::string(label) + shown + " is longer than " +
           std::to_string(EventValidator::kMaxFieldLength) + " characters";
  for (char c : value)
    if (!set.allows(c))
      return std::string(label) + shown + " has a character outside " + set.description;
  return std::nullopt;
}

}  // namespace

std::string EventValidator::Quote(std::string_view value) {
  constexpr size_t kShown = 80;
  std::string out = "\"";
  for (size_t i = 0; i < value.size() && i < kShown; ++i) {
    // Unsigned, or a byte such as 0xE9 could be negative and print as more than two hex digits.
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts input bytes: 80 escaped ones make 320 characters of output.
  if (value.size() > kShown) out += "...";
  out += '"';
  return out;
}

std::optional<std::string> EventValidator::DesignEvent(std::string_view eventId) {
  if (eventId.empty()) return "event id is empty";
  int part = 0;
  size_t begin = 0;
  // Each pass takes the part up to the next ':'. "a::b" fails with "event id part 2 is empty", and
  // so does "a:", because the text after a final colon is a part as well.
  while (true) {
    ++part;
    size_t end = eventId.find(':', begin);
    // A sixth part is refused before its characters are checked, but a fault in one of the first
    // five has already been reported by then.
    if (part > kMaxDesignParts)
      return "event id " + Quote(eventId) + " has more than " + std::to_string(kMaxDesignParts) +
             " parts";
    std::string_view piece = eventId.substr(begin, end == std::string_view::npos ? end : end - begin);
    if (auto why = CheckField("event id part " + std::to_string(part), piece, kIdentifier)) return why;
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> EventValidator::Progression(ProgressionStatus status, std::string_view name) {
  if (WireName(status).empty())
    return "progression status " + std::to_string(static_cast<int>(status)) + " is not a status";
  return CheckField("progression name", name, kIdentifier);
}

std::optional<std::string> EventValidator::Resource(ResourceFlowType flow, std::string_view currency,
                                                    double amount, std::string_view itemType,
                                                    std::string_view itemId) {
  if (WireName(flow).empty())
    return "resource flow " + std::to_string(static_cast<int>(flow)) + " is neither source nor sink";
  if (auto why = CheckField("currency", currency, kLetters)) return why;
  // NaN compares false with everything, so amount <= 0 alone would let it through; isfinite also
  // stops infinity.
  if (!std::isfinite(amount) || amount <= 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", amount);
    return std::string("amount ") + buf + " is not a number above 0";
  }
  if (auto why = CheckField("item type", itemType, kIdentifier)) return why;
  return CheckField("item id", itemId, kIdentifier);
}

std::optional<std::string> EventValidator::Ad(AdAction action, AdType type, std::string_view sdkName,
                                              std::string_view placement) {
  if (WireName(action).empty())
    return "ad action " + std::to_string(static_cast<int>(action)) + " is not an action";
  if (WireName(type).empty())
    return "ad type " + std::to_string(static_cast<int>(type)) + " is not an ad type";
  if (auto why = CheckField("ad SDK name", sdkName, kSdkName)) return why;
  return CheckField("placement", placement, kPlacement);
}

std::optional<std::string> EventValidator::GameKey(std::string_view key) {
  return CheckField("game key", key, kKey, /*mayBeEmpty=*/true, /*showValue=*/false);
}

std::optional<std::string> EventValidator::Build(std::string_view build) {
  // Unlike the game key, an empty build is refused, so a bare "build =" line makes the whole
  // settings file faulty.
  return CheckField("build", build, kBuild);
}

}  // namespace kw::sdk
