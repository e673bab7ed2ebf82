/*
 * Runs the garage: previews options on a vehicle, holds the locked ones as pending and sells them
 * together. Initiate binds the vehicle and has to come first, since a pick without one is only
 * logged. Each pick goes through Preview, which checks its range, saves or queues it, and then
 * applies it to the vehicle. The pending list is the state the steps share: it feeds the text and
 * price on screen and keeps Back from closing while it holds an entry. Selections, ownership and
 * coins live in the store, reached through static functions.
 */
#include "game/garage/ModificationsController.h"

#include <string>

#include "game/garage/VehiclesSpecification.h"
#include "game/state/Counters.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "api/tween.h"

namespace kw::game {

namespace {

// The reset, the lock markers and the first grant all walk this list, so a kind left out of it
// would be skipped by all three.
constexpr ModificationType kAllKinds[] = {ModificationType::Paint, ModificationType::Rims, ModificationType::Camber,
                                          ModificationType::Suspension};

// Rims of vehicle 2 give "ModificationSelected_Rims_Vehicle_2". Reads and writes both build the
// key here, so a changed format would lose sight of selections already saved.
std::string SelectedKey(ModificationType kind, int vehiNum) {
  return Format("ModificationSelected_{0}_Vehicle_{1}", ModificationTypeName(kind), vehiNum);
}
// The option number comes last: paint 3 of vehicle 0 is "ModificationUnlock_Paint_Vehicle_0_3".
std::string UnlockKey(ModificationType kind, int vehiNum, int modNumber) {
  return Format("ModificationUnlock_{0}_Vehicle_{1}_{2}", ModificationTypeName(kind), vehiNum, modNumber);
}
std::string FirstTimeKey(int vehiNum) { return Format("ModificationsVeh_{0}", vehiNum); }

void Show(Object* o, bool on) {
  if (o) o->SetActive(on);
}

// Shared by the movement and the rotation, so both end together.
constexpr float kCameraTravelSeconds = 1.0f;

}  // namespace

// ---- Pending changes -------------------------------------------------------------

void PendingModifications::Set(ModificationType kind, int option) {
  // Overwriting keeps one entry per kind: paint 2 followed by paint 5 leaves only paint 5, charged
  // once.
  for (auto& [k, o] : entries_)
    if (k == kind) {
      o = option;
      return;
    }
  entries_.emplace_back(kind, option);
}

bool PendingModifications::Remove(ModificationType kind) {
  return std::erase_if(entries_, [kind](const auto& e) { return e.first == kind; }) > 0;
}

bool PendingModifications::Contains(ModificationType kind) const {
  for (const auto& e : entries_)
    if (e.first == kind) return true;
  return false;
}

// ---- The garage ------------------------------------------------------------------

void ModificationsController::Start() {
  PrefsTransaction first;
  // The flag makes this a single top-up: a stored 300 becomes 1000, 1400 stays, and a balance that
  // later drops below 1000 is left alone.
  if (first.GetInt(keys::kGarageOnce) == 0) {
    // A new player starts with 1000 coins; one who earned more in the levels before
    // first opening the showroom keeps them.
    if (first.GetInt(keys::kCoins) < kFirstBalance) first.SetInt(keys::kCoins, kFirstBalance);
    first.SetInt(keys::kGarageOnce, 1);
  }
  first.Commit();
  ShowCoins();
}

void ModificationsController::ShowCoins() {
  if (coinsAmount) coinsAmount->text = std::to_string(SaveStoreManager_GetCoinsAmount());
}

// Gives 0 when no vehicle is bound, which is also a valid vehicle number; Preview rules that case
// out before it asks.
int ModificationsController::VehicleNumber() const {
  VehiclesSpecification* look = vehiclesSpecification.Get();
  return look ? look->indexOfVeh : 0;
}

// Hands out the member list itself, not a copy. Null means a kind outside the four, which a cast
// can produce.
std::vector<Object*>* ModificationsController::LockImages(ModificationType kind) {
  switch (kind) {
    case ModificationType::Paint: return &paintLockImages;
    case ModificationType::Rims: return &rimsLockImages;
    case ModificationType::Camber: return &camberLockImages;
    case ModificationType::Suspension: return &suspensionLockImages;
  }
  return nullptr;
}

void ModificationsController::Initiate(VehiclesSpecification* vehicles) {
  if (!vehicles) {
    Log::Error("The garage was opened without a vehicle.");
    return;
  }
  for (auto& prepare : onPrepare) prepare(*vehicles);
  if (thisCanvas) thisCanvas->SetEnabled(true);
  // Camber and suspension act on the kit's player vehicle: registered before any look.
  kit::CarKit::RegisterPlayerVehicle(vehicles->GetComponent<kit::CarController>());
  // Has to come before the marker loop below, which reads ownership: on a first visit option 0
  // would otherwise show as locked.
  SaveStoreManager_FirstTimeUnlock(vehicles->indexOfVeh);
  vehiclesSpecification = Ref<VehiclesSpecification>(vehicles);
  // The balance may have changed since the scene started (a vehicle bought in the
  // showroom): the garage shows what the store holds each time it opens.
  ShowCoins();
  // Needs the vehicle bound and registered above, because it applies the saved look of each kind
  // to it. It also drops whatever was still pending.
  ResetAllUnsavedChanges();
  for (size_t i = 0; i < paintButtons.size(); ++i)
    if (paintButtons[i] && i < vehicles->colorsOfPaints.size()) paintButtons[i]->color = vehicles->colorsOfPaints[i];
  ChangeModificationType(static_cast<int>(ModificationType::Paint));
  for (ModificationType kind : kAllKinds) {
    // Dereferenced without a check because kAllKinds holds only kinds that LockImages knows.
    std::vector<Object*>& locks = *LockImages(kind);
    for (size_t i = 0; i < locks.size(); ++i)
      Show(locks[i], !SaveStoreManager_GetUnlockedModification(vehicles->indexOfVeh, kind, static_cast<int>(i)));
  }
  for (auto& f : onStart) f();
}

// One number serves as kind, tab index, panel index and camera index, so the enum values, both
// arrays and the camera list must keep the same order.
void ModificationsController::ChangeModificationType(int num) {
  currentModificationType = static_cast<ModificationType>(num);
  if (num >= 0 && num <= 3) {
    Image* tabs[] = {paintButton, rimsButton, camberButton, suspensionButton};
    Object* panels[] = {paintModPanel, rimsModPanel, camberModPanel, suspensionModPanel};
    for (int k = 0; k < 4; ++k) {
      if (tabs[k]) tabs[k]->sprite = k == num ? emphasisTex : originalTex;
      Show(panels[k], k == num);
    }
  }
  // Tab and panel have already switched by now, so a missing view costs only the camera movement.
  if (num < 0 || static_cast<size_t>(num) >= vehicleCameraPositions.size() || !vehicleCameraPositions[static_cast<size_t>(num)]) {
    Log::Error("The garage has no camera view {0}; the camera stays where it is.", num);
    return;
  }
  if (!CameraToMove) return;
  // Earlier movements are left running; this one's values land last each frame.
  const Transform& view = *vehicleCameraPositions[static_cast<size_t>(num)];
  Tween::Move(*CameraToMove, view.position(), kCameraTravelSeconds);
  Tween::Rotate(*CameraToMove, view.rotation(), kCameraTravelSeconds);
}

// Pending changes do not hold up a switch of tab; the check is called for its refresh of the
// marker, and its result is dropped.
void ModificationsController::TryChangeModType(int num) {
  unsavedDictCheck();
  ChangeModificationType(num);
}

void ModificationsController::PreviewPaint(int num) { Preview(ModificationType::Paint, num); }
void ModificationsController::PreviewRims(int num) { Preview(ModificationType::Rims, num); }
void ModificationsController::PreviewCamber(int num) { Preview(ModificationType::Camber, num); }
void ModificationsController::PreviewSuspension(int num) { Preview(ModificationType::Suspension, num); }

// Common path of the four kinds. A refused number returns before the store, the pending list or
// the vehicle is touched. A locked option is shown on the vehicle too; until it is bought, the
// store keeps the earlier selection, which a reset brings back.
void ModificationsController::Preview(ModificationType kind, int num) {
  if (!vehiclesSpecification) {
    Log::Error("A garage option was picked with no vehicle in the garage.");
    return;
  }
  // Only the options on offer can be picked, so only those can be saved or sold.
  const std::vector<Object*>& offered = *LockImages(kind);
  // With 4 markers, 0 to 3 pass and 4 is refused. The sign is tested first because a negative
  // number cast to size_t would become a huge one.
  if (num < 0 || static_cast<size_t>(num) >= offered.size()) {
    Log::Error("{0} option {1} is not offered for vehicle {2} ({3} options).", ModificationTypeName(kind), num,
               VehicleNumber(), offered.size());
    return;
  }
  PreviewExtensionForAllTypes(num, kind);
  ApplyOption(kind, num);
}

// Picking an owned option also cancels a pending one of its kind: with rims 4 pending, owned rims
// 1 is saved and rims 4 leaves the list and the total.
void ModificationsController::PreviewExtensionForAllTypes(int num, ModificationType type) {
  const int vehicle = VehicleNumber();
  if (SaveStoreManager_GetUnlockedModification(vehicle, type, num)) {
    SaveStoreManager_SetSelectedModification(vehicle, type, num);
    RemoveEntryFromDict(type);
  } else {
    unsavedChangesDict.Set(type, num);
    ShowUnsavedText();
  }
}

void ModificationsController::ApplyOption(ModificationType kind, int num) {
  VehiclesSpecification* look = vehiclesSpecification.Get();
  if (!look) return;
  switch (kind) {
    case ModificationType::Paint: look->SetPaint(num); break;
    case ModificationType::Rims: look->SetRims(num); break;
    case ModificationType::Camber: look->SetCamber(num); break;
    case ModificationType::Suspension: look->SetSuspension(num); break;
  }
}

// Brings the marker up to date as well as answering, so it is worth calling even when the result
// is not needed.
bool ModificationsController::unsavedDictCheck() {
  bool any = !unsavedChangesDict.empty();
  Show(unsavedChanges, any);
  return any;
}

void ModificationsController::RemoveEntryFromDict(ModificationType type) {
  unsavedChangesDict.Remove(type);
  ShowUnsavedText();
}

void ModificationsController::ClearDict() {
  Show(unsavedChanges, false);
  unsavedChangesDict.Clear();
  if (UnsavedTextChanges) UnsavedTextChanges->text.clear();
}

// Rebuilds the list and the total from the pending entries. Paint 2 and then camber 1 give "Paint
// No. 2", "Camber No. 1" and a total of 1000.
void ModificationsController::ShowUnsavedText() {
  if (!unsavedDictCheck()) ClearDict();
  if (UnsavedTextChanges) {
    std::string& list = UnsavedTextChanges->text;
    list.clear();
    for (const auto& [kind, option] : unsavedChangesDict)
      list += Format("{0} No. {1} \n", ModificationTypeName(kind), option);
  }
  if (UnsavedTextTotalPrice)
    UnsavedTextTotalPrice->text = std::to_string(static_cast<int>(unsavedChangesDict.size()) * ModificationPrice);
}

void ModificationsController::UnsavedBuyAll() {
  const int price = static_cast<int>(unsavedChangesDict.size()) * ModificationPrice;
  // The coins and every item bought reach the file together; the balance is the stored one.
  PrefsTransaction purchase;
  // A balance equal to the price is enough: three changes cost 3 x 500 = 1500, and 1500 coins buy
  // them. When coins are short, the pending list stays as it was.
  if (purchase.GetInt(keys::kCoins) < price) {
    Show(notEnoughCoins, true);
    return;
  }
  SaveStoreManager_ChangeCoinsAmount(-price);
  // BuyAnItem must not alter the pending list while this loop walks it; the list is emptied only
  // afterwards.
  for (const auto& [kind, option] : unsavedChangesDict) BuyAnItem(kind, option);
  purchase.Commit();
  ClearDict();
  // Reads the balance back from the store, so it has to follow the commit.
  ShowCoins();
}

// The bought option also becomes the selection, so the look already previewed is the one a later
// reset applies.
void ModificationsController::BuyAnItem(ModificationType itemKey, int itemValue) {
  SaveStoreManager_SetSelectedModification(VehicleNumber(), itemKey, itemValue);
  UnlockSingleItem(itemKey, itemValue);
}

void ModificationsController::UnlockSingleItem(ModificationType itemKey, int itemValue) {
  SaveStoreManager_SetUnlockedModification(VehicleNumber(), itemKey, itemValue);
  // This method is public and may get a number with no marker: ownership is recorded anyway, and
  // only the marker step is skipped.
  std::vector<Object*>* locks = LockImages(itemKey);
  if (locks && itemValue >= 0 && static_cast<size_t>(itemValue) < locks->size())
    Show((*locks)[static_cast<size_t>(itemValue)], false);
}

// With changes pending, the canvas stays enabled and the onClose callbacks do not run.
void ModificationsController::Back() {
  if (unsavedDictCheck()) {
    Show(unsavedChangesTotal, true);
    return;
  }
  if (thisCanvas) thisCanvas->SetEnabled(false);
  for (auto& f : onClose) f();
}

void ModificationsController::ResetAndGoBack() { ResetAllUnsavedChanges(); }

// The pending list is cleared even when no vehicle is bound. With one, the saved option of each
// kind is applied again, which undoes the previews.
void ModificationsController::ResetAllUnsavedChanges() {
  ClearDict();
  VehiclesSpecification* look = vehiclesSpecification.Get();
  if (!look) return;
  const int vehicle = look->indexOfVeh;
  for (ModificationType kind : kAllKinds) {
    int selected = SaveStoreManager_GetSelectedModification(kind, vehicle);
    const size_t offered = LockImages(kind)->size();
    // With 5 options, a stored 7 is shown as 0, while the store keeps its 7. An empty marker list
    // gives nothing to check against, so the number passes through as read.
    if (offered > 0 && (selected < 0 || static_cast<size_t>(selected) >= offered)) {
      // Only an edited store holds such a number; the stock option is the safe look.
      Log::Error("Saved {0} option {1} of vehicle {2} is not one of its {3}; showing option 0.",
                 ModificationTypeName(kind), selected, vehicle, offered);
      selected = 0;
    }
    ApplyOption(kind, selected);
  }
}

// ---- Saved records ---------------------------------------------------------------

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
  PrefsTransaction unlock;
  if (unlock.GetInt(flag) == 1) return false;
  for (ModificationType kind : kAllKinds) unlock.SetInt(UnlockKey(kind, vehiNum, 0), 1);
  SetBool(flag, true);
  unlock.Commit();
  return true;
}

int ModificationsController::SaveStoreManager_GetCoinsAmount() { return Prefs::GetInt(keys::kCoins); }

void ModificationsController::SaveStoreManager_ChangeCoinsAmount(int amount) {
  // A balance driven to the 32-bit limit (a tampered store) stays there.
  PrefsTransaction change;
  const int coins = change.GetInt(keys::kCoins);
  const int sum = SaturatingAdd(coins, amount);
  // The sum in 64 bits shows whether the result was clamped: 2147483000 + 1000 is 2147484000,
  // above the limit of 2147483647, so the two differ and the error is logged.
  if (static_cast<long long>(coins) + amount != sum)
    Log::Error("Coin balance {0} is out of range; kept at the limit.", static_cast<long long>(coins) + amount);
  change.SetInt(keys::kCoins, sum);
}

bool ModificationsController::SetBool(std::string_view name, bool value) {
  if (Prefs::SetInt(name, value ? 1 : 0)) return true;
  Log::Error("The flag {0} could not be saved.", name);
  return false;
}

bool ModificationsController::GetBool(std::string_view name) { return Prefs::GetInt(name) == 1; }

// The default covers only an absent entry: a stored 2 reads as false even when `defaultValue` is
// true.
bool ModificationsController::GetBool(std::string_view name, bool defaultValue) {
  return Prefs::GetInt(name, defaultValue ? 1 : 0) == 1;
}

}  // namespace kw::game
