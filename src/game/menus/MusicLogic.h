#pragma once
// The background music player. The first one created in a run survives every scene
// load and keeps playing; one placed in a later scene destroys itself at creation, so
// a scene change never restarts or doubles the music. The clip, its looping and its
// volume until SoundChecker runs are set in the scene.
#include "api/engine.h"

namespace kw::game {

class MusicLogic;
struct MusicLogicShared {
  Ref<MusicLogic> playerInstance;
};

class MusicLogic : public Behaviour {
 public:
  Ref<AudioSource> AudioSourceOfAll;  // on the player's own object
  static inline PerRunField<&MusicLogicShared::playerInstance> playerInstance;  // the run's player

  void Awake() override;
  // Sets the music's volume to the stored "music" (0.0 when there is none).
  void SoundChecker();
};

}  // namespace kw::game
