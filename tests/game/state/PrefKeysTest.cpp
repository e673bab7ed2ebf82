/*
 * Pins the text of the preference keys. The lock key of a vehicle is a prefix followed by its
 * plain decimal index, and the fixed keys must neither repeat one another nor begin with that
 * prefix.
 */
#include "game/state/PrefKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace kw::game {
namespace {

TEST(PrefKeysTest, VehicleLockKeysAreDecimalWithoutLeadingZeros) {
  struct Row {
    int index;
    const char* key;
  };
  for (const Row& r : {Row{0, "gadi0"}, Row{1, "gadi1"}, Row{9, "gadi9"}, Row{10, "gadi10"}, Row{12, "gadi12"}})
    EXPECT_EQ(keys::VehicleLockKey(r.index), r.key);
}

// Two constants with the same text would make two settings overwrite each other.
TEST(PrefKeysTest, EveryKeyIsDistinct) {
  using namespace keys;
  // The list is kept by hand: a new key is checked only once it is added here.
  const std::string_view all[] = {
      kLevel, kClear, kOnce, kCoins, kGarageOnce, kCar, kSoundSwitch, kSoundOnce, kSoundVolume,
      kMusicVolume, kVibration, kControl, kLeftOrRight, kCheckpoint, kCheckPointMenu, kRate,
      kGoToMainMenu, kRewardWacthed, kCashDB, kAdScreenShow, kPauseAdCallDB, kLvlCompleteAdCallDB,
      kLvlFailedAdCallDB, kRewardAdCallDB, kNpa, kLowerDvc, kPServicesDB, kPservices};
  std::set<std::string_view> seen(std::begin(all), std::end(all));
  EXPECT_EQ(seen.size(), std::size(all));
  // Lock keys are not in the list, so the set cannot catch a clash with them: a constant spelled
  // "gadi3" would share its entry with vehicle 3.
  for (std::string_view k : all) EXPECT_NE(k.substr(0, kVehicleLockPrefix.size()), kVehicleLockPrefix) << k;
}

}  // namespace
}  // namespace kw::game
