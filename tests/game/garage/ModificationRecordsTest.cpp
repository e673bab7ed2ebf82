/*
 * Checks that garage selections, option ownership, first-time grants and coins are kept as integer
 * entries in the preferences store. The tests go both ways: they write through the controller and
 * read the raw keys from store(), or seed raw values and read them through the controller. Exact
 * entry counts catch any stray write. They rely on each test starting with an empty store, and the
 * one test that points Prefs at another store has to point it back before it ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Runtime.h"
#include "game/garage/ModificationsController.h"
#include "support/EngineFixture.h"

using namespace kw::engine;
using kw::game::ModificationsController;
using kw::game::ModificationType;

namespace {

using MC = ModificationsController;
constexpr ModificationType kKinds[] = {ModificationType::Paint, ModificationType::Rims, ModificationType::Camber,
                                       ModificationType::Suspension};

class ModificationRecordsTest : public kw::test::EngineFixture {};

TEST_F(ModificationRecordsTest, AbsentRecordsReadAsStockAndNotOwned) {
  for (ModificationType kind : kKinds) {
    // The selection getter takes the kind first and the vehicle second, while the setters and the
    // ownership getter take the vehicle first.
    EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(kind, 5), 0);
    EXPECT_FALSE(MC::SaveStoreManager_GetUnlockedModification(5, kind, 0)) << "not even option 0 before the grant";
  }
  EXPECT_EQ(MC::SaveStoreManager_GetCoinsAmount(), 0);
  EXPECT_EQ(store().size(), 0u) << "reading writes nothing";
}

TEST_F(ModificationRecordsTest, RecordsLiveUnderTheirKeys) {
  MC::SaveStoreManager_SetSelectedModification(3, ModificationType::Rims, 2);
  MC::SaveStoreManager_SetSelectedModification(12, ModificationType::Suspension, 3);
  MC::SaveStoreManager_SetUnlockedModification(0, ModificationType::Paint, 5);
  // Two-digit numbers check that vehicle and option stay apart in the key: without the underscore,
  // vehicle 10 with option 11 and vehicle 101 with option 1 would both end in 1011.
  MC::SaveStoreManager_SetUnlockedModification(10, ModificationType::Camber, 11);
  // A kind outside the four is stored under its number, like any other.
  MC::SaveStoreManager_SetSelectedModification(1, static_cast<ModificationType>(7), 4);

  EXPECT_EQ(store().GetInt("ModificationSelected_Rims_Vehicle_3"), 2);
  EXPECT_EQ(store().GetInt("ModificationSelected_Suspension_Vehicle_12"), 3);
  EXPECT_EQ(store().GetInt("ModificationUnlock_Paint_Vehicle_0_5"), 1);
  EXPECT_EQ(store().GetInt("ModificationUnlock_Camber_Vehicle_10_11"), 1);
  EXPECT_EQ(store().GetInt("ModificationSelected_7_Vehicle_1"), 4);
  EXPECT_EQ(store().size(), 5u);

  EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(ModificationType::Rims, 3), 2);
  // Vehicle 12 has a suspension entry but none for rims, so its rims read as stock.
  EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(ModificationType::Rims, 12), 0) << "per vehicle";
  EXPECT_TRUE(MC::SaveStoreManager_GetUnlockedModification(0, ModificationType::Paint, 5));
  EXPECT_FALSE(MC::SaveStoreManager_GetUnlockedModification(0, ModificationType::Paint, 4)) << "per option";
}

TEST_F(ModificationRecordsTest, KindsOfOneVehicleAndOptionNeverShareAnEntry) {
  MC::SaveStoreManager_SetUnlockedModification(2, ModificationType::Rims, 1);
  EXPECT_TRUE(MC::SaveStoreManager_GetUnlockedModification(2, ModificationType::Rims, 1));
  EXPECT_FALSE(MC::SaveStoreManager_GetUnlockedModification(2, ModificationType::Camber, 1));

  for (ModificationType kind : kKinds) MC::SaveStoreManager_SetSelectedModification(2, kind, 1);
  for (ModificationType kind : kKinds) MC::SaveStoreManager_SetUnlockedModification(2, kind, 1);
  // Rims option 1 was already unlocked above; writing it again reuses its entry, so the total is 4
  // + 4 = 8, not 9.
  EXPECT_EQ(store().size(), 8u) << "four selections and four ownership entries";
}

TEST_F(ModificationRecordsTest, FirstTimeUnlockGrantsStockOptionsOnce) {
  ASSERT_TRUE(MC::SaveStoreManager_FirstTimeUnlock(4));
  EXPECT_EQ(store().GetInt("ModificationsVeh_4"), 1);
  for (ModificationType kind : kKinds) {
    EXPECT_TRUE(MC::SaveStoreManager_GetUnlockedModification(4, kind, 0));
    EXPECT_FALSE(MC::SaveStoreManager_GetUnlockedModification(4, kind, 1));
    EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(kind, 4), 0);
  }
  // The selections read as 0 above because they are absent, not because the grant stored zeros.
  EXPECT_EQ(store().size(), 5u) << "four grants and the flag; no selections";
  EXPECT_FALSE(MC::SaveStoreManager_GetUnlockedModification(5, ModificationType::Paint, 0)) << "other vehicles";

  // The second call must not write: an entry changed in between stays as it is.
  store().SetInt("ModificationUnlock_Paint_Vehicle_4_0", 7);
  // The flag ModificationsVeh_4 is already 1, so the call returns false. A repeated grant would
  // show, since it would turn the 7 back into 1.
  EXPECT_FALSE(MC::SaveStoreManager_FirstTimeUnlock(4));
  EXPECT_EQ(store().GetInt("ModificationUnlock_Paint_Vehicle_4_0"), 7);
  EXPECT_EQ(store().size(), 5u);
}

TEST_F(ModificationRecordsTest, FlagsAreTrueOnlyForOne) {
  struct Case {
    const char* what;
    bool present;
    int stored;
    bool owned;        // GetBool(name), and ownership
    bool withDefault;  // GetBool(name, true)
  };
  // The default counts only for an absent entry: a stored 0, 2 or -1 reads as false even when the
  // default is true.
  const Case cases[] = {
      {"absent", false, 0, false, true}, {"one", true, 1, true, true},   {"zero", true, 0, false, false},
      {"two", true, 2, false, false},    {"minus one", true, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The label ends the key, so each row has its own entry and the absent row really finds
    // nothing.
    const std::string key = std::string("ModificationUnlock_Paint_Vehicle_9_") + c.what;
    if (c.present) store().SetInt(key, c.stored);
    EXPECT_EQ(MC::GetBool(key), c.owned);
    EXPECT_EQ(MC::GetBool(key, true), c.withDefault);
    EXPECT_FALSE(MC::GetBool(key + "_x", false));
  }
  // The ownership getter follows the same rule: a stored 2 is not ownership.
  store().SetInt("ModificationUnlock_Rims_Vehicle_9_3", 2);
  EXPECT_FALSE(MC::SaveStoreManager_GetUnlockedModification(9, ModificationType::Rims, 3));

  EXPECT_TRUE(MC::SetBool("flag", true));
  EXPECT_EQ(store().GetInt("flag"), 1);
  EXPECT_TRUE(MC::SetBool("flag", false));
  EXPECT_EQ(store().GetInt("flag"), 0);
  // The difference matters to GetBool with a default of true: a removed entry would read as true,
  // a stored 0 reads as false.
  EXPECT_TRUE(store().HasKey("flag")) << "false is written as 0, not removed";
}

TEST_F(ModificationRecordsTest, FlagWriterReportsAStoreThatCannotKeepTheWrite) {
  // A store whose file is a folder cannot be written; it keeps values in memory only.
  auto folder = std::filesystem::temp_directory_path() / ("kw-flag-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto unwritable = PrefsStore::Open(folder);
  // From here the controller works on the unwritable store, and the fixture's own store is left
  // alone.
  Prefs::Use(unwritable.get());
  // Cleared after opening, so the count below covers only what SetBool logs.
  log().Clear();
  EXPECT_FALSE(MC::SetBool("ModificationsVeh_2", true));
  EXPECT_EQ(log().Count("ModificationsVeh_2"), 1) << "one line naming the flag";
  EXPECT_TRUE(MC::GetBool("ModificationsVeh_2")) << "the game goes on with the value in memory";
  EXPECT_FALSE(MC::SaveStoreManager_FirstTimeUnlock(2)) << "and the grant is not repeated this run";
  // Prefs holds a plain pointer, so it goes back to the fixture's store before the unwritable one
  // is destroyed; the folder is removed last.
  Prefs::Use(&store());
  unwritable.reset();
  std::filesystem::remove_all(folder);
}

TEST_F(ModificationRecordsTest, CoinChangesAddToTheStoredBalance) {
  store().SetInt("coins", 1000);
  MC::SaveStoreManager_ChangeCoinsAmount(-500);
  EXPECT_EQ(MC::SaveStoreManager_GetCoinsAmount(), 500);
  MC::SaveStoreManager_ChangeCoinsAmount(-800);  // callers check; the record does not refuse
  EXPECT_EQ(store().GetInt("coins"), -300);
  MC::SaveStoreManager_ChangeCoinsAmount(1300);
  EXPECT_EQ(store().GetInt("coins"), 1000);

  // A balance at the edge of the range stops there instead of wrapping to the other sign.
  store().SetInt("coins", INT_MAX - 10);
  // INT_MAX - 10 + 600 would pass the limit by 590, so the balance stops at INT_MAX and the log
  // says so.
  MC::SaveStoreManager_ChangeCoinsAmount(600);
  EXPECT_EQ(store().GetInt("coins"), INT_MAX);
  EXPECT_TRUE(LogHas("out of range"));
  store().SetInt("coins", INT_MIN + 10);
  MC::SaveStoreManager_ChangeCoinsAmount(-600);
  EXPECT_EQ(store().GetInt("coins"), INT_MIN);
}

}  // namespace
