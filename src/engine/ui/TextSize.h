#pragma once
// The player's text size (100, 125 or 150 %, the setting text.size): every text is drawn
// that much larger, and set smaller again only where it would not fit its rectangle.
#include "engine/prefs/UserSettings.h"

namespace kw::engine {

class TextSize {
 public:
  static constexpr int kChoices[] = {100, 125, 150};
  static int Percent() {
    static int seen = -1, percent = 100;
    if (seen != UserSettings::generation()) {
      seen = UserSettings::generation();
      int p = UserSettings::GetInt("text.size", 100, 100, 150);
      percent = p >= 150 ? 150 : p >= 125 ? 125 : 100;
    }
    return percent;
  }
  static float Scale() { return static_cast<float>(Percent()) / 100.0f; }
  // Nothing is set smaller than this many canvas units to make it fit: small print.
  static constexpr float kSmallest = 26.0f;
};

}  // namespace kw::engine
