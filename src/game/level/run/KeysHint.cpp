/*
 * Decides in Start whether to show the panel and stores the mark at once, so leaving the level
 * early still counts as shown; Update counts down in real time.
 */
#include "game/level/run/KeysHint.h"

#include "game/state/PrefKeys.h"

namespace kw::game {

void KeysHint::Start() {
  bool show = panel && !Input::touchSupported() && Prefs::GetInt(keys::kKeysHint) != 1;
  if (panel) panel->SetActive(show);
  if (!show) return;
  Prefs::SetInt(keys::kKeysHint, 1);
  left_ = seconds;
}

void KeysHint::Update() {
  if (!panel || !panel->activeSelf()) return;
  left_ -= Time::unscaledDeltaTime;
  if (left_ <= 0) panel->SetActive(false);
}

}  // namespace kw::game
