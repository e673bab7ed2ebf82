#pragma once
// Every key the game keeps in the saved progress store. Keys are case-sensitive and
// written exactly as stored, odd spellings included: changing a text here loses the
// players' saved value. Each key holds one kind only (int or float).
#include <string>
#include <string_view>

namespace kw::game::keys {

// Progress and economy.
inline constexpr std::string_view kLevel = "level";        // int: 0-based index of the chosen or current level
inline constexpr std::string_view kClear = "clear";        // int: progress frontier, never lowered
inline constexpr std::string_view kOnce = "Once";          // int: 1 once next-level was first pressed; opens one more grid position
inline constexpr std::string_view kCoins = "coins";        // int: coin balance
inline constexpr std::string_view kGarageOnce = "Once1111";  // int: 1 once the garage has started (and set coins to 1000)
inline constexpr std::string_view kCar = "car";            // int: index of the chosen vehicle
inline constexpr std::string_view kVehicleLockPrefix = "gadi";  // int per vehicle: 2 = unlocked; see VehicleLockKey

// Settings.
inline constexpr std::string_view kSoundSwitch = "Sound";      // int: master sound 1 = on, 2 = off
inline constexpr std::string_view kSoundOnce = "SoundOnce";    // int: 1 once the first-run "Sound" was written
inline constexpr std::string_view kSoundVolume = "sound";      // float: effects volume 0.0 to 1.0
inline constexpr std::string_view kMusicVolume = "music";      // float: music volume 0.0 to 1.0
inline constexpr std::string_view kVibration = "Vibration";    // int: 1 = vibrate on hits, 2 = no vibration
inline constexpr std::string_view kControl = "control";        // int: 1 = tilt, 2 = touch buttons, 3 = steering wheel
inline constexpr std::string_view kLeftOrRight = "LeftorRight";  // int: controls side, 1 = right-hand, else left-hand
inline constexpr std::string_view kCameraView = "CameraView";  // int: level camera 0 = chase, 1 = high chase, 2 = top-down
inline constexpr std::string_view kKeysHint = "KeysHint";      // int: 1 once the keyboard hint was shown in a level
inline constexpr std::string_view kGraphics = "graphics";  // int: picture quality 0 = Auto, 1 = Low, 2 = Medium, 3 = High

// Markers written and never read back.
inline constexpr std::string_view kCheckpoint = "checkpoint";      // int: indexno of the last checkpoint entered
inline constexpr std::string_view kCheckPointMenu = "CheckPoint";  // int: 0, written at every main-menu start
inline constexpr std::string_view kRate = "rate";                  // int: 2 once the store page was opened to rate
inline constexpr std::string_view kGoToMainMenu = "GoToMainMenu";  // int: alternates 1, 0 on each exit to the menu

// Advertising.
inline constexpr std::string_view kRewardWacthed = "RewardWacthed";  // int: rewarded-video hand-back 0 none, 1 earned, 2 failed, 3 menu failure
inline constexpr std::string_view kCashDB = "CashDB";                // int: total coins granted by menu rewarded videos
inline constexpr std::string_view kAdScreenShow = "AdScreenShow";    // int: 1 after an interstitial loaded, 0 after an empty load
inline constexpr std::string_view kPauseAdCallDB = "PauseAdCallDB";  // int: 1 = show an interstitial (polled, reset to 0)
inline constexpr std::string_view kLvlCompleteAdCallDB = "LvlCompleteAdCallDB";  // int: 1 = show an interstitial (polled, reset to 0)
inline constexpr std::string_view kLvlFailedAdCallDB = "LvlFailedAdCallDB";      // int: 1 = show an interstitial (polled, reset to 0)
inline constexpr std::string_view kRewardAdCallDB = "RewardAdCallDB";  // int: 1 = show a rewarded video (polled, reset to 0)
inline constexpr std::string_view kNpa = "npa";                        // int: non-personalised-advert choice sent with requests
inline constexpr std::string_view kLowerDvc = "LowerDvc";              // int: low-end-device switch of the rewarded-video paths
inline constexpr std::string_view kPServicesDB = "PServicesDB";        // int: non-zero suppresses advert loading and display
inline constexpr std::string_view kPservices = "Pservices";            // int: services check, 0 = store app installed, 1 = not

// Lock key of vehicle `index`: "gadi" and the index in decimal without leading zeros
// ("gadi0", "gadi12").
inline std::string VehicleLockKey(int index) { return std::string(kVehicleLockPrefix) + std::to_string(index); }

}  // namespace kw::game::keys
