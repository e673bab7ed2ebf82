#pragma once
// The mediation adapter of the partner network: named consent flags it passes on with
// every request. Kept process-wide, as the partner network keeps them.
#include <optional>
#include <string_view>

namespace kw::sdk {

class MediationAdapter {
 public:
  static void SetConsent(std::string_view key, bool value);
  // The flag last set under `key`, if any.
  static std::optional<bool> Consent(std::string_view key);
  static void ClearConsent();
};

}  // namespace kw::sdk
