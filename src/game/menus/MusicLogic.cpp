/*
 * Looks up its audio source, then lets KeepFirstInstance settle which player stays; the volume
 * changes only when SoundChecker is called.
 */
#include "game/menus/MusicLogic.h"

#include "game/state/PersistentInstance.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

void MusicLogic::Awake() {
  AudioSourceOfAll = Ref<AudioSource>(GetComponent<AudioSource>());
  KeepFirstInstance(*this, playerInstance.get());
}

void MusicLogic::SoundChecker() {
  if (AudioSource* source = AudioSourceOfAll.Get()) source->SetVolume(Prefs::GetFloat(keys::kMusicVolume));
}

}  // namespace kw::game
