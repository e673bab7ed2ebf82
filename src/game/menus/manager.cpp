/*
 * Start unpauses the listener before soundcheck applies the stored switch, so a value other than 1
 * or 2 leaves the sound playing.
 */
#include "game/menus/manager.h"

#include "game/state/PrefKeys.h"

namespace kw::game {

void manager::Start() {
  AudioListener::SetPause(false);
  Time::timeScale = 1.0f;
  awaz = Prefs::GetInt(keys::kSoundSwitch);
  Log::Info("soud{0}", awaz);
  soundcheck();
}

void manager::soundcheck() {
  int sound = Prefs::GetInt(keys::kSoundSwitch);
  if (sound == 1) AudioListener::SetPause(false);
  else if (sound == 2) AudioListener::SetPause(true);
}

}  // namespace kw::game
