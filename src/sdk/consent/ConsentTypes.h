#pragma once
// Value types of the consent service.
#include <optional>
#include <string>
#include <vector>

namespace kw::sdk {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

// Where the service pretends the device is, for testing the form.
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> debugSettings;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

}  // namespace kw::sdk
