#pragma once
// Shares the game's store-page link the way a phone does: an ACTION_SEND intent of
// "text/plain" with the subject "Kerbwise", started from the current activity. Where
// there is no share sheet (the desktop) the link goes to the clipboard instead.
#include <string>

namespace kw::game {

struct ShareResult {
  bool shared = false;  // false: copied to the clipboard
  std::string why;      // the bridge's reason when it was not shared
};

ShareResult ShareLink(const std::string& link);

}  // namespace kw::game
