/*
 * Builds the share intent through the Android bridge and starts it from the current activity. A
 * bridge error at any step, from the class lookup to startActivity, reaches one handler, which
 * copies the link to the clipboard and returns the error text.
 */
#include "game/state/ShareLink.h"

#include <vector>

#include "api/android_bridge.h"
#include "api/engine.h"

namespace kw::game {

ShareResult ShareLink(const std::string& link) {
  try {
    sdk::AndroidJavaClass intentClass("android.content.Intent");
    sdk::AndroidJavaObject intent("android.content.Intent");
    using Args = std::vector<std::string>;
    intent.Call("setAction", Args{intentClass.GetStaticString("ACTION_SEND")});
    intent.Call("setType", Args{"text/plain"});
    intent.Call("putExtra", Args{intentClass.GetStaticString("EXTRA_SUBJECT"), "Kerbwise"});
    intent.Call("putExtra", Args{intentClass.GetStaticString("EXTRA_TEXT"), link});
    sdk::AndroidBridge::CurrentActivity().Call("startActivity", intent);
    return {true, {}};
  } catch (const sdk::AndroidBridgeError& e) {
    Device::Backend().CopyToClipboard(link);
    return {false, e.what()};
  }
}

}  // namespace kw::game
