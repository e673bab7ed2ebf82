#pragma once
// The keys as a player's hands find them: by physical position (USB HID usage numbers,
// which SDL's scancodes are), so W, A, S, D sit under the same fingers on a QWERTY,
// AZERTY or QWERTZ keyboard, and the driving keys can be changed. A bound key gives
// its action's game key (KeyCode): the game reads KeyCode::W as "accelerate" whichever
// key the player chose. The arrows, Esc, Enter, Tab and F11 are fixed.
// Bindings are stored as key.<action> = <usage number> in UserSettings.
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace kw::engine {

struct KeyAction {
  const char* id;       // "gas": the setting key.gas
  const char* caption;  // "Accelerate" (English, translated where drawn)
  KeyCode key;          // the game key it gives
  int defaultScancode;
};

class KeyBindings {
 public:
  static const std::vector<KeyAction>& Actions();
  static int Scancode(const std::string& id);
  // Binds `scancode` to action `id`; an action that had that key takes `id`'s old one.
  // False for a fixed key (Esc, Enter, Tab, F11, the arrows) or an unknown action.
  static bool Bind(const std::string& id, int scancode);
  static void ResetAll();
  // The game key of a physical key: a bound action's, else a fixed key's, else None.
  static KeyCode Map(int scancode);
  static bool IsFixed(int scancode);

  // The label on the player's keyboard at `scancode` ("Z" for the W position on an
  // AZERTY layout). The window backend sets how to ask; without one, US names.
  static void SetNamer(std::string (*namer)(int scancode));
  static std::string Name(int scancode);

  // The next key pressed binds to `id`; Esc cancels. The backend offers each key down
  // first: true when the capture took it (the game does not see that press).
  static void Capture(const std::string& id);
  static void CancelCapture();
  static const std::string& capturing();
  static bool OfferKey(int scancode);
};

}  // namespace kw::engine
