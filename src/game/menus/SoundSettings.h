#pragma once
// The settings panel's two volumes: effects ("sound") and music ("music"), each on a
// slider. A change is stored at once; the music player follows its volume at once, and
// the panel's own click source follows the effects volume so the player hears it.
#include "api/engine.h"

namespace kw::game {

class SoundSettings : public Behaviour {
 public:
  Ref<Slider> soundSlider, musicSlider;
  Ref<AudioSource> clickSource;

  void Awake() override;
  void Start() override;
  void SoundVolumeChanged(float value);
  void MusicVolumeChanged(float value);

 private:
  bool hooked_ = false;
};

}  // namespace kw::game
