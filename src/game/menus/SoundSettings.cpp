/*
 * Ties two sliders to the stored volumes: Awake hooks the handlers, Start loads the positions, and
 * each handler stores its value before passing it on.
 */
#include "game/menus/SoundSettings.h"

#include "game/menus/MusicLogic.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

void SoundSettings::Awake() {
  // Keeps each slider at one handler even if Awake runs again.
  if (hooked_) return;
  hooked_ = true;
  if (Slider* s = soundSlider.Get()) s->onValueChanged.push_back([this](float v) { SoundVolumeChanged(v); });
  if (Slider* s = musicSlider.Get()) s->onValueChanged.push_back([this](float v) { MusicVolumeChanged(v); });
}

void SoundSettings::Start() {
  // The main menu has written the defaults by now (its start runs first).
  if (Slider* s = soundSlider.Get()) s->SetValue(Prefs::GetFloat(keys::kSoundVolume), false);
  if (Slider* s = musicSlider.Get()) s->SetValue(Prefs::GetFloat(keys::kMusicVolume), false);
  if (AudioSource* click = clickSource.Get()) click->SetVolume(Prefs::GetFloat(keys::kSoundVolume));
}

void SoundSettings::SoundVolumeChanged(float value) {
  Prefs::SetFloat(keys::kSoundVolume, value);
  if (AudioSource* click = clickSource.Get()) click->SetVolume(value);
}

void SoundSettings::MusicVolumeChanged(float value) {
  // Stored first because SoundChecker takes no argument and reads the volume back from the store.
  // With no music player, the value is simply kept.
  Prefs::SetFloat(keys::kMusicVolume, value);
  if (MusicLogic* music = MusicLogic::playerInstance.Get()) music->SoundChecker();
}

}  // namespace kw::game
