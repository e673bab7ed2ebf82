#pragma once
// The garage's controller. This part holds its persistence operations (prefix
// SaveStoreManager_): static, needing no garage on screen, so the appearance record of
// any vehicle can read its selections. Every per-vehicle record lives in the saved
// progress store:
//   "ModificationSelected_{kind}_Vehicle_{vehicle}"          selected option (absent: 0)
//   "ModificationUnlock_{kind}_Vehicle_{vehicle}_{option}"   1 = owned
//   "ModificationsVeh_{vehicle}"                             1 = stock options granted
// Flags read as true only when the stored integer is exactly 1.
#include <string_view>

#include "game/garage/ModificationType.h"
#include "platform/engine.h"

namespace kw::game {

class ModificationsController : public Behaviour {
 public:
  // Note the argument order: kind first here, vehicle first everywhere else.
  static int SaveStoreManager_GetSelectedModification(ModificationType modificationType, int vehiNum);
  static void SaveStoreManager_SetSelectedModification(int vehiNum, ModificationType modificationType,
                                                       int modNumber);
  static bool SaveStoreManager_GetUnlockedModification(int vehiNum, ModificationType modificationType,
                                                       int modNumber);
  // Ownership is only ever granted; nothing writes it back to false.
  static void SaveStoreManager_SetUnlockedModification(int vehiNum, ModificationType modificationType,
                                                       int modNumber);
  // Grants option 0 of every kind the first time a vehicle is opened in the garage.
  // True when it granted them now; false (and nothing written) when done before.
  static bool SaveStoreManager_FirstTimeUnlock(int vehiNum);
  static int SaveStoreManager_GetCoinsAmount();
  // Adds `amount` (negative to spend) to "coins". Callers check the balance first.
  static void SaveStoreManager_ChangeCoinsAmount(int amount);

  // Writes 1 or 0 under `name`. False, with one log line, when the store could not
  // keep the write.
  static bool SetBool(std::string_view name, bool value);
  static bool GetBool(std::string_view name);
  // `defaultValue` stands in for an absent entry.
  static bool GetBool(std::string_view name, bool defaultValue);
};

}  // namespace kw::game
