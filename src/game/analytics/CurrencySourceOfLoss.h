#pragma once
// What coins are spent on. The enumerator's name is sent as a resource event's item type.
#include <cstdint>
#include <string>

namespace kw::game {

enum class CurrencySourceOfLoss : int32_t {
  VehiclePurchase = 0,
  ModificationPaints = 1,
  ModificationRims = 2,
  ModificationCamber = 3,
  ModificationSuspension = 4,
};

// A value outside the enumeration reads as its number.
inline std::string ToString(CurrencySourceOfLoss source) {
  switch (source) {
    case CurrencySourceOfLoss::VehiclePurchase: return "VehiclePurchase";
    case CurrencySourceOfLoss::ModificationPaints: return "ModificationPaints";
    case CurrencySourceOfLoss::ModificationRims: return "ModificationRims";
    case CurrencySourceOfLoss::ModificationCamber: return "ModificationCamber";
    case CurrencySourceOfLoss::ModificationSuspension: return "ModificationSuspension";
  }
  return std::to_string(static_cast<int32_t>(source));
}

}  // namespace kw::game
