#pragma once
// The garage: an overlay of the showroom in which the player customises the vehicle on
// display. Four tabs, one per kind, each with a panel of option buttons; options not
// owned carry a lock marker. Picking an option previews it on the vehicle at once: an
// owned one is saved as the selection there and then, a locked one becomes a pending
// change, and the pending changes are bought together at 500 coins each. The garage
// cannot be left while changes are pending; the scene's prompt is shown instead.
//
// The persistence operations (prefix SaveStoreManager_) are static, needing no garage
// on screen, so the appearance record of any vehicle can read its selections. Every
// per-vehicle record lives in the saved progress store:
//   "ModificationSelected_{kind}_Vehicle_{vehicle}"          selected option (absent: 0)
//   "ModificationUnlock_{kind}_Vehicle_{vehicle}_{option}"   1 = owned
//   "ModificationsVeh_{vehicle}"                             1 = stock options granted
// Flags read as true only when the stored integer is exactly 1.
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "game/garage/ModificationType.h"
#include "api/engine.h"

namespace kw::game {

class VehiclesSpecification;

// The pending changes: at most one option per kind, kept in the order the kinds were
// added (the list on screen follows it). Replacing a kind's option keeps its place.
class PendingModifications {
 public:
  void Set(ModificationType kind, int option);
  bool Remove(ModificationType kind);
  bool Contains(ModificationType kind) const;
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<ModificationType, int>> entries_;
};

class ModificationsController : public Behaviour {
 public:
  static constexpr int kModificationPrice = 500;
  static constexpr int kFirstBalance = 1000;  // what a new player starts the garage with

  Canvas* thisCanvas = nullptr;       // drawn only while the garage is open
  Transform* CameraToMove = nullptr;  // travels to the preset view of each kind
  ModificationType currentModificationType = ModificationType::Paint;
  std::vector<Transform*> vehicleCameraPositions;  // by kind: paint, rims, camber, suspension
  Ref<VehiclesSpecification> vehiclesSpecification;  // set by Initiate
  Object* notEnoughCoins = nullptr;
  Object* paintModPanel = nullptr;
  Object* rimsModPanel = nullptr;
  Object* camberModPanel = nullptr;
  Object* suspensionModPanel = nullptr;
  // Lock markers; element i belongs to option i. Their lengths are the number of
  // options the garage offers of each kind.
  std::vector<Object*> paintLockImages, rimsLockImages, camberLockImages, suspensionLockImages;
  std::vector<Image*> paintButtons;  // button i is tinted with paint colour i
  Object* unsavedChanges = nullptr;       // visible while a change is pending
  Object* unsavedChangesTotal = nullptr;  // the prompt on leaving with pending changes
  Text* UnsavedTextChanges = nullptr;
  Text* UnsavedTextTotalPrice = nullptr;
  PendingModifications unsavedChangesDict;
  const int ModificationPrice = kModificationPrice;
  Image* paintButton = nullptr;
  Image* rimsButton = nullptr;
  Image* camberButton = nullptr;
  Image* suspensionButton = nullptr;
  SpritePtr originalTex, emphasisTex;  // tab look when not selected and when selected
  Text* coinsAmount = nullptr;
  std::vector<std::function<void()>> onStart, onClose;
  // Run with the vehicle at the very beginning of Initiate, before anything reads the
  // option lists: the scene fits its panels and the lists above to that vehicle.
  std::vector<std::function<void(VehiclesSpecification&)>> onPrepare;

  void Start() override;

  void Initiate(VehiclesSpecification* vehicles);
  void TryChangeModType(int num);
  void ChangeModificationType(int num);
  void PreviewPaint(int num);
  void PreviewRims(int num);
  void PreviewCamber(int num);
  void PreviewSuspension(int num);
  void UnsavedBuyAll();
  void Back();
  void ResetAndGoBack();
  void ResetAllUnsavedChanges();
  void UnlockSingleItem(ModificationType itemKey, int itemValue);

  bool isOpen() const { return thisCanvas && thisCanvas->enabled(); }
  // The lock markers of a kind (none for a number outside the four kinds).
  std::vector<Object*>* LockImages(ModificationType kind);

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

 private:
  void Preview(ModificationType kind, int num);
  void PreviewExtensionForAllTypes(int num, ModificationType type);
  void BuyAnItem(ModificationType itemKey, int itemValue);
  void RemoveEntryFromDict(ModificationType type);
  void ClearDict();
  void ShowUnsavedText();
  bool unsavedDictCheck();
  void ApplyOption(ModificationType kind, int num);
  void ShowCoins();
  int VehicleNumber() const;
};

}  // namespace kw::game
