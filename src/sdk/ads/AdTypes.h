#pragma once
// Small value types of the ads service: errors, paid values, rewards, sizes, positions.
#include <cstdint>
#include <string>

namespace kw::sdk {

// Why a load or a show did not work. Codes follow the usual ad-network meaning.
struct AdError {
  enum Code : int { kInternal = 0, kInvalidRequest = 1, kNetwork = 2, kNoFill = 3, kAlreadyShown = 4,
                    kNotReady = 5, kBusy = 6 };
  int code = kInternal;
  std::string message;
  const std::string& GetMessage() const { return message; }
  int GetCode() const { return code; }
};
using LoadAdError = AdError;

// What an impression earned: micros of the currency (1,000,000 = one unit).
struct AdValue {
  std::string currencyCode = "USD";
  int64_t value = 0;
};

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

// Status handed to the initialisation completion; the service has one adapter.
struct InitializationStatus {
  bool ready = true;
  std::string description = "Kerbwise house ads ready.";
};

// Banner sizes in device-independent pixels.
struct AdSize {
  int width = 320, height = 50;
  static constexpr AdSize Banner() { return {320, 50}; }
  static constexpr AdSize MediumRectangle() { return {300, 250}; }
  bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

}  // namespace kw::sdk
