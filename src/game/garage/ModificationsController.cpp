#include "game/garage/ModificationsController.h"

#include <cstdint>
#include <limits>
#include <string>

#include "game/state/PrefKeys.h"

namespace kw::game {

namespace {

constexpr ModificationType kAllKinds[] = {ModificationType::Paint, ModificationType::Rims, ModificationType::Camber,
                                          ModificationType::Suspension};

std::string SelectedKey(ModificationType kind, int vehiNum) {
  return Format("ModificationSelected_{0}_Vehicle_{1}", ModificationTypeName(kind), vehiNum);
}
std::string UnlockKey(ModificationType kind, int vehiNum, int modNumber) {
  return Format("ModificationUnlock_{0}_Vehicle_{1}_{2}", ModificationTypeName(kind), vehiNum, modNumber);
}
std::string FirstTimeKey(int vehiNum) { return Format("ModificationsVeh_{0}", vehiNum); }

}  // namespace

int ModificationsController::SaveStoreManager_GetSelectedModification(ModificationType modificationType,
                                                                       int vehiNum) {
  return Prefs::GetInt(SelectedKey(modificationType, vehiNum));
}

void ModificationsController::SaveStoreManager_SetSelectedModification(int vehiNum,
                                                                       ModificationType modificationType,
                                                                       int modNumber) {
  Prefs::SetInt(SelectedKey(modificationType, vehiNum), modNumber);
}

bool ModificationsController::SaveStoreManager_GetUnlockedModification(int vehiNum,
                                                                       ModificationType modificationType,
                                                                       int modNumber) {
  return Prefs::GetInt(UnlockKey(modificationType, vehiNum, modNumber)) == 1;
}

void ModificationsController::SaveStoreManager_SetUnlockedModification(int vehiNum,
                                                                       ModificationType modificationType,
                                                                       int modNumber) {
  SetBool(UnlockKey(modificationType, vehiNum, modNumber), true);
}

bool ModificationsController::SaveStoreManager_FirstTimeUnlock(int vehiNum) {
  std::string flag = FirstTimeKey(vehiNum);
  if (Prefs::GetInt(flag) == 1) return false;
  for (ModificationType kind : kAllKinds) Prefs::SetInt(UnlockKey(kind, vehiNum, 0), 1);
  SetBool(flag, true);
  return true;
}

int ModificationsController::SaveStoreManager_GetCoinsAmount() { return Prefs::GetInt(keys::kCoins); }

void ModificationsController::SaveStoreManager_ChangeCoinsAmount(int amount) {
  // The sum is taken wide: a balance driven past the 32-bit range (a tampered store)
  // stops at the limit instead of wrapping round to the other sign.
  int64_t sum = static_cast<int64_t>(Prefs::GetInt(keys::kCoins)) + amount;
  constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  if (sum < kMin || sum > kMax) {
    Log::Error("Coin balance {0} is out of range; kept at the limit.", sum);
    sum = sum < kMin ? kMin : kMax;
  }
  Prefs::SetInt(keys::kCoins, static_cast<int>(sum));
}

bool ModificationsController::SetBool(std::string_view name, bool value) {
  if (Prefs::SetInt(name, value ? 1 : 0)) return true;
  Log::Error("The flag {0} could not be saved.", name);
  return false;
}

bool ModificationsController::GetBool(std::string_view name) { return Prefs::GetInt(name) == 1; }

bool ModificationsController::GetBool(std::string_view name, bool defaultValue) {
  return Prefs::GetInt(name, defaultValue ? 1 : 0) == 1;
}

}  // namespace kw::game
