/*
 * Runs the showroom, where vehicles are browsed, unlocked with coins or progress, and chosen for
 * the next race. Start creates a copy of each vehicle and keeps one active; index says which, and
 * the widgets, the price and the purchase all follow it. Browsing therefore changes index first
 * and refreshes the widgets after. Locks, coins and the chosen vehicle live in the preferences, so
 * the lock state is read afresh each time it is needed.
 */
#include "game/menus/CharacterSelector.h"

#include <string>

#include "game/garage/ModificationsController.h"
#include "game/garage/VehiclesSpecification.h"
#include "game/state/PrefKeys.h"
#include "game/state/ShareLink.h"

namespace kw::game {

namespace {

void Show(Object* o, bool on) {
  if (o) o->SetActive(on);
}

// The one stored value that means unlocked; any other, 0 included, leaves the vehicle locked.
constexpr int kUnlocked = 2;

}  // namespace

bool CharacterSelector::IsUnlocked(int vehicle) { return Prefs::GetInt(keys::VehicleLockKey(vehicle)) == kUnlocked; }

// Returns -1 when the list holds no price for the vehicle, which is different from 0, the price of
// a free one.
int CharacterSelector::PriceOf(int vehicle) const {
  if (vehicle < 0 || static_cast<size_t>(vehicle) >= pricesofcars.size()) return -1;
  return pricesofcars[static_cast<size_t>(vehicle)];
}

void CharacterSelector::Click() {
  if (soundsource) soundsource->Play();
}

void CharacterSelector::Start() {
  // Progress unlocks are granted before anything is drawn, so a vehicle earned in the last run
  // already shows as unlocked.
  CheckLock();
  if (soundsource) soundsource->SetVolume(Prefs::GetFloat(keys::kSoundVolume));
  Prefs::SetInt(keys::kCheckpoint, 0);
  if (int coins = Prefs::GetInt(keys::kCoins); coins < 0)
    Log::Error("The coin balance is negative ({0}); it buys nothing until it is above a price.", coins);
  Show(LoadingPanel, false);
  Show(coinmsg, false);
  // Still the scene's index (the first vehicle, free): this grants it its lock key.
  unlock();

  int stored = Prefs::GetInt(keys::kCar);
  const int count = static_cast<int>(characters.size());
  if (stored < 0 || stored >= count) {
    Log::Error("Stored vehicle {0} is not one of the {1} vehicles; showing vehicle 0.", stored, count);
    stored = 0;
  }
  index = stored;

  Object* spot = Object::Find("Cars");
  if (!spot) Log::Error("The showroom has no display spot \"Cars\"; vehicles stand at the origin.");
  characterList.clear();
  for (const Prefab& prefab : characters) {
    Object* copy = Object::Instantiate(prefab);
    copy->SetName(prefab.name);
    if (spot) {
      copy->transform().SetParent(&spot->transform(), true);
      copy->transform().SetPositionAndRotation(spot->transform().position(), spot->transform().rotation());
    }
    characterList.push_back(copy);
    copy->SetActive(false);
  }
  // With no vehicles at all, index is 0 and count is 0, and this test keeps the empty list from
  // being read.
  if (index < count) characterList[static_cast<size_t>(index)]->SetActive(true);

  RefreshPriceWidgets();
  Prefs::SetInt(keys::VehicleLockKey(0), kUnlocked);
}

void CharacterSelector::Update() {
  if (!coinss) return;
  int coins = Prefs::GetInt(keys::kCoins);
  // The flag forces the first write, even when the balance happens to equal the initial value of
  // lastCoins_.
  if (coinsShown_ && coins == lastCoins_) return;  // no text rebuilt on idle frames
  coinss->text = std::to_string(coins);
  lastCoins_ = coins;
  coinsShown_ = true;
}

void CharacterSelector::RefreshPriceWidgets() {
  // A locked vehicle offers its price and the unlock button, an unlocked one the next button. A
  // dash stands for a vehicle without a price.
  bool locked = !IsUnlocked(index);
  if (locked && PriceOfCarText) {
    int price = PriceOf(index);
    PriceOfCarText->text = price < 0 ? "-" : std::to_string(price);
  }
  Show(Unlock, locked);
  Show(PriceOfCarImage, locked);
  Show(NextB, !locked);
  Show(PlayButton, false);
}

void CharacterSelector::ShowVehicle(int newIndex) {
  // A negative index turns into a very large size_t, so the one upper bound test rejects it as
  // well.
  const size_t i = static_cast<size_t>(index), n = static_cast<size_t>(newIndex);
  if (i < characterList.size()) characterList[i]->SetActive(false);
  index = newIndex;
  if (n < characterList.size()) characterList[n]->SetActive(true);
}

void CharacterSelector::Next() {
  if (characterList.empty()) return;
  Click();
  const int last = static_cast<int>(characterList.size()) - 1;
  // Wraps round at the end: with five vehicles, 4 is followed by 0.
  ShowVehicle(index >= last ? 0 : index + 1);
  RefreshPriceWidgets();
  LockCheckCar();
}

void CharacterSelector::Previous() {
  if (characterList.empty()) return;
  const int last = static_cast<int>(characterList.size()) - 1;
  // Wraps the other way: with five vehicles, 0 is followed by 4. An index below 0 also lands on
  // the last.
  ShowVehicle(index <= 0 ? last : index - 1);
  Click();
  RefreshPriceWidgets();
  LockCheckCar();
}

void CharacterSelector::LockCheckCar() {
  Button* play = PlayBtnToLevel ? PlayBtnToLevel->GetComponent<Button>() : nullptr;
  Object* hint = UnlockedLevelNumText ? &UnlockedLevelNumText->gameObject() : nullptr;
  // Vehicle 0 never shows the hint or blocks the play button, even before its lock key is written.
  bool showHint = !IsUnlocked(index) && index != 0;
  if (play) play->interactable = !showHint;
  Show(UnlockedLevelNumTextt, showHint);
  Show(hint, showHint);
  Show(UnlockLevelNumTexttt, showHint);
  if (showHint && UnlockedLevelNumText)
    UnlockedLevelNumText->text = "UNLOCK AFTER " + std::to_string(index * kLevelsPerVehicle) + " LEVELS";
}

// Buys the vehicle on show. It ends in one of three ways: no price, which is only logged; too few
// coins, which brings up the message; or a sale, which stores the balance and the lock key in one
// commit.
void CharacterSelector::unlock() {
  Click();
  const int price = PriceOf(index);
  // The balance and the unlock reach the file together; the balance is the stored one.
  PrefsTransaction purchase;
  const int coins = purchase.GetInt(keys::kCoins);
  if (price < 0) {
    // A scene whose price list is shorter than its vehicles: nothing is sold on a guess.
    Log::Error("Vehicle {0} has no price in the showroom's list of {1}; it cannot be bought.", index,
               pricesofcars.size());
  } else if (price > 0 && coins < price) {
    // A free vehicle is free whatever the balance, even a negative one.
    Show(InsufficientCoin, false);
    Show(InsufficientCoin, true);
    Show(coinmsg, true);
    Show(NextB, false);
  } else {
    Show(NextB, true);
    // A price of 500 with 499 coins is refused above, while 500 coins buy it and leave 0. A free
    // vehicle writes the balance back unchanged.
    purchase.SetInt(keys::kCoins, coins - price);
    purchase.SetInt(keys::VehicleLockKey(index), kUnlocked);
    purchase.Commit();
    // The vehicle is now usable: the hint goes and the confirm button works again.
    LockCheckCar();
  }
  // Runs after each outcome and reads the lock state again, so the next button ends up hidden for
  // a vehicle that is still locked, whatever the branches above did.
  RefreshPriceWidgets();
}

void CharacterSelector::NextRace() {
  Click();
  // The level run's BuildLevel reads this entry as its position in Cars, so the showroom and the
  // level scenes must list the vehicles in the same order.
  Prefs::SetInt(keys::kCar, index);
  LoadingAndNext();
}

void CharacterSelector::LoadingAndNext() {
  Show(LoadingPanel, true);
  Click();
}

void CharacterSelector::GoToModification() {
  const size_t i = static_cast<size_t>(index);
  // The look is null both for an index outside the list and for a vehicle without the component;
  // either one ends in the error line.
  auto* look = i < characterList.size() ? characterList[i]->GetComponent<VehiclesSpecification>() : nullptr;
  if (modificationsController && look) modificationsController->Initiate(look);
  else Log::Error("The garage cannot open: vehicle {0} has no appearance record or the scene no garage.", index);
  Log::Info("The Selected Vehicle is {0}", index);
}

void CharacterSelector::back() {
  Click();
  SceneManager::LoadScene("MainMenu");
}

void CharacterSelector::msgforcoinfalse() {
  Show(InsufficientCoin, false);
  Show(InsufficientCoin1, false);
}

void CharacterSelector::CheckLock() {
  // Only ever writes the unlocked value, so a vehicle that was bought stays unlocked however low
  // the progress is.
  const int clear = Prefs::GetInt(keys::kClear);
  for (int v = 1; v <= kProgressVehicles; ++v)
    if (clear > v * kLevelsPerVehicle) Prefs::SetInt(keys::VehicleLockKey(v), kUnlocked);
}

void CharacterSelector::UnclockCarCheck() {
  // Comes down to one test: the next button appears if the current vehicle is among 0 to 8 and
  // unlocked. It is never hidden here.
  for (int i = 0; i <= 8; ++i)
    if (IsUnlocked(i) && index == i) Show(NextB, true);
}

void CharacterSelector::shareText() {
  ShareResult r = ShareLink(storePageUrl);
  if (!r.shared) Log::Info("Sharing is not available here ({0}); the store link was copied to the clipboard.", r.why);
}

void CharacterSelector::Rate_us() {
  Click();
  Application::OpenURL(storePageUrl);
}

void CharacterSelector::more() {
  Application::OpenURL(storePageUrl);
  Click();
}

}  // namespace kw::game
