// The showroom in the real scene "garage": progress unlocks, the hint, stepping through
// the vehicles, buying, the stored choice, and what a tampered store can and cannot do.
#include <gtest/gtest.h>

#include <string>

#include "content/vehicles/VehicleCatalogue.h"
#include "game/garage/ModificationsController.h"
#include "game/menus/CharacterSelector.h"
#include "game/state/PrefKeys.h"
#include "support/GameFixture.h"

using namespace kw::engine;
using kw::game::CharacterSelector;
namespace keys = kw::game::keys;

namespace {

// Each test writes Prefs first and then calls Open, which boots the scene anew, so the start hooks
// meet the store as the test left it. Progress unlocks, the first-start coins and the choice of
// the vehicle on display are all settled during that start. To see what a stored value does at
// start, set it before Open.
class CharacterSelectorTest : public kw::test::GameFixture {
 protected:
  // Input state is global to the process, so a key or button left down by an earlier test would
  // otherwise reach this one.
  CharacterSelectorTest() { Input::State() = {}; }
  // Opens the showroom on the given store and lets its start hooks run.
  CharacterSelector& Open() {
    // These are EXPECTs because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a reference.
    EXPECT_TRUE(Boot("garage"));
    StepFrames(2);
    auto* cs = FindObjectOfType<CharacterSelector>();
    EXPECT_NE(cs, nullptr);
    return *cs;
  }
  // Only the value 2 counts as unlocked; 0, 1 and 3 all read as locked.
  static bool Unlocked(int v) { return Prefs::GetInt(keys::VehicleLockKey(v)) == 2; }
  // False for an inactive object, for one under an inactive parent and for one that does not
  // exist, so a misspelt name passes an EXPECT_FALSE unnoticed.
  bool Shown(const char* name) {
    Object* o = Find(name);
    return o && o->activeInHierarchy();
  }
};

// Vehicle v, from 1 to 4, opens once more than 50 * v levels are cleared. The cases stand in pairs
// on both sides of each border: at 100 vehicle 2 is still locked, at 101 it is open.
TEST_F(CharacterSelectorTest, ProgressUnlocksTheFirstFourVehiclesAboveEachFiftyLevels) {
  struct Case {
    int clear;
    bool unlocked[5];  // vehicles 0..4 after the showroom started
  } cases[] = {
      {0, {true, false, false, false, false}},   {50, {true, false, false, false, false}},
      {51, {true, true, false, false, false}},   {100, {true, true, false, false, false}},
      {101, {true, true, true, false, false}},   {150, {true, true, true, false, false}},
      {151, {true, true, true, true, false}},    {200, {true, true, true, true, false}},
      {201, {true, true, true, true, true}},     {431, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    // Unlocks stay in the store. Without this reset, vehicle 1 unlocked by the case of 51 would
    // still be open at 100, and that case would pass without the rule having worked.
    for (int v = 0; v < kw::content::VehicleCount(); ++v) Prefs::SetInt(keys::VehicleLockKey(v), 0);
    Prefs::SetInt(keys::kClear, c.clear);
    Open();
    // Vehicle 0 is expected open even at clear 0, although its key was just set to 0: the showroom
    // start itself must write the 2.
    for (int v = 0; v <= 4; ++v) EXPECT_EQ(Unlocked(v), c.unlocked[v]) << "clear " << c.clear << ", vehicle " << v;
    EXPECT_FALSE(Unlocked(5)) << "vehicle 5 and above unlock only by buying them";
  }
}

TEST_F(CharacterSelectorTest, FreshInstallShowsTheFreeVehicleUnlockedWithOneThousandCoins) {
  CharacterSelector& cs = Open();
  EXPECT_EQ(cs.index, 0);
  EXPECT_TRUE(Unlocked(0));
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 1000);
  EXPECT_TRUE(Shown("NextB"));
  EXPECT_FALSE(Shown("Unlock"));
  EXPECT_FALSE(Shown("PriceOfCarImage"));
  EXPECT_FALSE(Shown("LoadingPanel"));
  EXPECT_EQ(Find("Showroom/Coins/Amount")->GetComponent<Text>()->text, "1000");
  ASSERT_EQ(cs.characterList.size(), static_cast<size_t>(kw::content::VehicleCount()));
  for (size_t i = 0; i < cs.characterList.size(); ++i) {
    // All the vehicles exist at once under "Cars"; the one at the current index is the only active
    // one.
    EXPECT_EQ(cs.characterList[i]->activeSelf(), i == 0);
    EXPECT_EQ(cs.characterList[i]->parent(), Find("Cars"));
    auto* body = cs.characterList[i]->GetComponent<Rigidbody>();
    EXPECT_TRUE(body && body->isKinematic()) << "display vehicles stand still";
  }
}

// On the first start the balance becomes the larger of itself and 1000: 400 and -50 both give
// 1000, 3000 stays. Once the flag is 1 the balance is left alone, so a player who has spent
// everything stays at 0.
TEST_F(CharacterSelectorTest, FirstGarageStartRaisesALowBalanceToOneThousandAndKeepsAHigherOne) {
  struct Case {
    bool seen;  // "Once1111" already 1
    int before, after;
  } cases[] = {{false, 0, 1000}, {false, 400, 1000}, {false, 1000, 1000}, {false, 3000, 3000},
               {false, -50, 1000}, {true, 200, 200}, {true, 0, 0}};
  for (const Case& c : cases) {
    Prefs::SetInt(keys::kGarageOnce, c.seen ? 1 : 0);
    Prefs::SetInt(keys::kCoins, c.before);
    Open();
    EXPECT_EQ(Prefs::GetInt(keys::kCoins), c.after) << "seen " << c.seen << ", before " << c.before;
    EXPECT_EQ(Prefs::GetInt(keys::kGarageOnce), 1);
  }
}

TEST_F(CharacterSelectorTest, NextAndPreviousWrapAndTheHintNamesTheLevelsToGo) {
  CharacterSelector& cs = Open();
  const int count = kw::content::VehicleCount();
  // One press per round keeps step equal to the expected index. The loop ends on the last vehicle,
  // which the wrap-around press after it relies on.
  for (int step = 1; step < count; ++step) {
    ASSERT_TRUE(Press("Next"));
    EXPECT_EQ(cs.index, step);
    EXPECT_TRUE(cs.characterList[static_cast<size_t>(step)]->activeSelf());
    EXPECT_FALSE(cs.characterList[static_cast<size_t>(step - 1)]->activeSelf());
    // Locked (a fresh store): the hint, the price and the buy button; nothing leads on.
    EXPECT_EQ(Find("HintText")->GetComponent<Text>()->text, "UNLOCK AFTER " + std::to_string(step * 50) + " LEVELS");
    EXPECT_TRUE(Shown("HintText") && Shown("HintLock") && Shown("HintPanel"));
    EXPECT_FALSE(Find("NextRace")->GetComponent<Button>()->interactable);
    EXPECT_FALSE(Shown("NextB"));
    EXPECT_TRUE(Shown("Unlock"));
    EXPECT_EQ(Find("PriceOfCarImage/Price")->GetComponent<Text>()->text,
              std::to_string(kw::content::GetVehicleDesign(step).price));
  }
  ASSERT_TRUE(Press("Next"));
  EXPECT_EQ(cs.index, 0) << "Next on the last vehicle shows the first";
  EXPECT_FALSE(Shown("HintText"));
  EXPECT_TRUE(Find("NextRace")->GetComponent<Button>()->interactable);
  ASSERT_TRUE(Press("Previous"));
  EXPECT_EQ(cs.index, count - 1) << "Previous on the first vehicle shows the last";
  // A second press shows that stepping back goes on normally from the wrapped index.
  ASSERT_TRUE(Press("Previous"));
  EXPECT_EQ(cs.index, count - 2);
  EXPECT_EQ(Prefs::GetInt(keys::kCar), 0) << "stepping through stores nothing";
}

TEST_F(CharacterSelectorTest, ABalanceEqualToThePriceBuysTheVehicleForGood) {
  const int price = kw::content::GetVehicleDesign(3).price;
  // With the flag at 1 the first-start rule leaves the balance alone; otherwise it would lift a
  // balance below 1000 and the purchase might no longer be one coin short.
  Prefs::SetInt(keys::kGarageOnce, 1);
  Prefs::SetInt(keys::kCoins, price - 1);
  CharacterSelector& cs = Open();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("Next"));
  ASSERT_TRUE(Press("Unlock"));
  EXPECT_FALSE(Unlocked(3));
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), price - 1) << "one coin short buys nothing";
  EXPECT_TRUE(Shown("InsufficientCoin"));
  EXPECT_TRUE(Shown("coinmsg"));
  EXPECT_FALSE(Shown("NextB"));
  ASSERT_TRUE(Press("msgforcoinfalse"));
  EXPECT_FALSE(Shown("InsufficientCoin"));

  // The balance changes while the showroom is open, so the purchase has to read the store at the
  // press and not a copy taken at the start.
  Prefs::SetInt(keys::kCoins, price);
  ASSERT_TRUE(Press("Unlock"));
  EXPECT_TRUE(Unlocked(3));
  EXPECT_FALSE(Shown("HintText")) << "bought: no hint of levels to go";
  EXPECT_TRUE(Find("NextRace")->GetComponent<Button>()->interactable);
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 0);
  EXPECT_TRUE(Shown("NextB"));
  EXPECT_FALSE(Shown("Unlock"));
  // The stored balance is checked right after the press; the label gets a frame to follow it.
  StepFrames(1);
  EXPECT_EQ(Find("Showroom/Coins/Amount")->GetComponent<Text>()->text, "0");

  // Confirming stores the vehicle and goes on to the level grid.
  ASSERT_TRUE(Press("NextRace"));
  // The choice is in the store as soon as the button is pressed, before the next scene has loaded.
  EXPECT_EQ(Prefs::GetInt(keys::kCar), 3);
  EXPECT_TRUE(Shown("LoadingPanel"));
  StepFrames(3);
  EXPECT_EQ(SceneName(), "levelSelect");

  // The purchase holds for the next visit, which opens on the stored vehicle.
  CharacterSelector& again = Open();
  // Read the index through the new reference: cs belongs to the showroom that was left for the
  // level grid.
  EXPECT_EQ(again.index, 3);
  EXPECT_TRUE(Shown("NextB"));
  (void)cs;
}

TEST_F(CharacterSelectorTest, TamperedStoreNeverSellsOrUnlocksWhatTheRulesDoNotAllow) {
  struct Case {
    int storedCar, lockValue, coins;
    int shown;
    bool unlocked;
  } cases[] = {
      {2, 2, 1000, 2, true},      // the stored vehicle is on display
      {99, 2, 1000, 0, true},     // outside the catalogue: vehicle 0
      {-4, 2, 1000, 0, true},
      {2, 1, 50000, 2, false},    // a lock key holding 1 stays locked
      {2, 3, 50000, 2, false},
  };
  for (const Case& c : cases) {
    // The message is counted per case, so lines from the previous round must go first.
    log().Clear();
    Prefs::SetInt(keys::kGarageOnce, 1);
    Prefs::SetInt(keys::kCoins, c.coins);
    Prefs::SetInt(keys::kCar, c.storedCar);
    Prefs::SetInt(keys::VehicleLockKey(2), c.lockValue);
    CharacterSelector& cs = Open();
    EXPECT_EQ(cs.index, c.shown) << "stored car " << c.storedCar;
    EXPECT_EQ(Unlocked(2), c.unlocked);
    // 99 and -4 lie outside the catalogue and must be logged exactly once; 2 lies inside and must
    // not be logged. The expected text contains the number 13, so it has to change with the size
    // of the catalogue.
    bool outside = c.storedCar < 0 || c.storedCar >= kw::content::VehicleCount();
    EXPECT_EQ(log().Count("is not one of the 13 vehicles; showing vehicle 0."), outside ? 1 : 0);
    EXPECT_EQ(Shown("NextB"), c.shown == 0 || c.unlocked) << "a locked vehicle cannot be confirmed";
  }

  // A negative balance buys nothing, not even the cheapest locked vehicle; the free
  // one stays free and no notice greets the player.
  Prefs::SetInt(keys::kCoins, -500);
  // The store still holds what the last case wrote. The first-start flag is 1, so -500 is not
  // lifted to 1000, and the stored car is 2, so Next leads to vehicle 3.
  CharacterSelector& cs = Open();
  EXPECT_FALSE(Shown("InsufficientCoin"));
  EXPECT_TRUE(LogHas("The coin balance is negative (-500)"));
  ASSERT_TRUE(Press("Next"));
  ASSERT_TRUE(Press("Unlock"));
  EXPECT_FALSE(Unlocked(cs.index));
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), -500);
}

TEST_F(CharacterSelectorTest, LinksAndShareGoToTheStorePageAndBackLeavesForTheMainMenu) {
  CharacterSelector& cs = Open();
  ASSERT_TRUE(Press("Rate_us"));
  ASSERT_TRUE(Press("more"));
  // An ASSERT, because the next line reads the first entry and needs it to exist.
  ASSERT_EQ(Device::Headless().openedUrls.size(), 2u);
  EXPECT_EQ(Device::Headless().openedUrls[0], cs.storePageUrl);
  EXPECT_EQ(Prefs::GetInt(keys::kRate), 0) << "the showroom's rate button writes nothing";
  ASSERT_TRUE(Press("shareText"));
  EXPECT_EQ(Device::Headless().clipboard, cs.storePageUrl) << "off Android the link goes to the clipboard";
  EXPECT_TRUE(LogHas("the store link was copied to the clipboard"));
  ASSERT_TRUE(Press("back"));
  StepFrames(1);
  EXPECT_EQ(SceneName(), "MainMenu");
}

// Calls the two methods directly on an open showroom, without booting it again for each case.
TEST_F(CharacterSelectorTest, CheckLockAndUnclockCarCheckFollowTheirRules) {
  CharacterSelector& cs = Open();
  // Written after Open, so CheckLock must read the progress when it is called. 151 is above 150
  // and opens vehicle 3; vehicle 4 needs 201.
  Prefs::SetInt(keys::kClear, 151);
  cs.CheckLock();
  EXPECT_TRUE(Unlocked(1) && Unlocked(2) && Unlocked(3));
  EXPECT_FALSE(Unlocked(4));
  struct Case {
    int index;
    bool unlocked, shown;
  } cases[] = {{4, true, true}, {8, true, true}, {9, true, false}, {4, false, false}};
  // NextB is switched off before each call, so finding it active proves that UnclockCarCheck
  // switched it on. It does so for the unlocked vehicles 4 and 8, but not for 9 even when
  // unlocked, nor for 4 when locked.
  for (const Case& c : cases) {
    cs.index = c.index;
    Prefs::SetInt(keys::VehicleLockKey(c.index), c.unlocked ? 2 : 0);
    cs.NextB->SetActive(false);
    cs.UnclockCarCheck();
    EXPECT_EQ(cs.NextB->activeSelf(), c.shown) << "vehicle " << c.index;
  }
}

}  // namespace
