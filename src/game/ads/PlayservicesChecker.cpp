/*
 * Awake asks Android for a launch intent of the store package and keeps the answer, which Start
 * then writes to the store as a number.
 */
#include "game/ads/PlayservicesChecker.h"

#include <exception>

#include "game/state/PrefKeys.h"
#include "api/android_bridge.h"

namespace kw::game {

void PlayservicesChecker::Awake() { serviceavlbl = IsAppInstalled(kStorePackage); }

void PlayservicesChecker::Start() { Prefs::SetInt(keys::kPservices, serviceavlbl ? 0 : 1); }

bool PlayservicesChecker::IsAppInstalled(std::string_view bundleID) {
  try {
    sdk::AndroidJavaObject activity = sdk::AndroidBridge::CurrentActivity();
    auto packageManager = activity.CallObject("getPackageManager");
    Log::Info(" ********LaunchOtherApp ");
    if (!packageManager) return false;
    auto intent = packageManager->CallObject("getLaunchIntentForPackage", {std::string(bundleID)});
    // Android gives no intent for a package that is absent or has nothing to launch, so both read
    // as not installed.
    return intent.has_value();
  } catch (const std::exception& e) {
    Log::Info(std::string("exception") + e.what());
    return false;
  }
}

}  // namespace kw::game
