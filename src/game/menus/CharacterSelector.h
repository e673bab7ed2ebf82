#pragma once
// The showroom: one vehicle at a time on the display spot "Cars", its lock state and
// price, buying it for coins, the progress unlocks of vehicles 1 to 4, the way into the
// garage for the vehicle on display, and the choice of vehicle for the levels ("car").
#include <string>
#include <vector>

#include "api/engine.h"

namespace kw::game {

class ModificationsController;

class CharacterSelector : public Behaviour {
 public:
  // Levels per step of the progress hint: vehicle i unlocks after i x 50 levels.
  static constexpr int kLevelsPerVehicle = 50;
  // Vehicles 1 to this unlock by progress; the rest only by buying them.
  static constexpr int kProgressVehicles = 4;

  std::vector<Prefab> characters;      // vehicle templates, in vehicle-index order
  AudioSource* soundsource = nullptr;  // the click
  Text* UnlockedLevelNumText = nullptr;   // the progress hint
  Object* UnlockedLevelNumTextt = nullptr;  // shown and hidden with the hint
  Object* UnlockLevelNumTexttt = nullptr;   // shown and hidden with the hint
  Object* PlayBtnToLevel = nullptr;    // its button leads on to the levels
  Object* InsufficientCoin = nullptr;  // the not-enough-coins notices
  Object* InsufficientCoin1 = nullptr;
  Object* PriceOfCarImage = nullptr;   // price tag
  Text* PriceOfCarText = nullptr;
  Object* PlayButton = nullptr;        // always hidden
  Object* LoadingPanel = nullptr;
  Object* NextB = nullptr;             // leads on from the showroom; only for unlocked vehicles
  Object* Unlock = nullptr;            // the buy button
  std::vector<Object*> characterList;  // the display copies, filled at start
  int index = 0;                       // vehicle on display
  Text* coinss = nullptr;              // the balance
  std::vector<int> pricesofcars;       // coins, in vehicle-index order
  Object* coinmsg = nullptr;           // shown with the not-enough-coins notice
  ModificationsController* modificationsController = nullptr;
  // The game's store page, for rating, sharing and more games.
  std::string storePageUrl;

  void Start() override;
  void Update() override;

  void Next();
  void Previous();
  void unlock();
  void NextRace();
  void LoadingAndNext();
  void GoToModification();
  void back();
  void msgforcoinfalse();
  void LockCheckCar();
  void CheckLock();
  void UnclockCarCheck();
  void shareText();
  void Rate_us();
  void more();

  // Vehicle i's lock key holds 2.
  static bool IsUnlocked(int vehicle);
  int PriceOf(int vehicle) const;

 private:
  void Click();
  void RefreshPriceWidgets();
  void ShowVehicle(int newIndex);
  int lastCoins_ = -1;
  bool coinsShown_ = false;
};

}  // namespace kw::game
