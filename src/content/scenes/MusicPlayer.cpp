/*
 * Builds a looping music source whose clip is requested asynchronously through ClipWhenReady, and,
 * separately, the object carrying the manager component.
 */
#include "content/scenes/MusicPlayer.h"

#include "content/scenes/ClipWhenReady.h"
#include "content/scenes/SharedAssets.h"
#include "game/menus/MusicLogic.h"
#include "game/menus/manager.h"
#include "game/state/PrefKeys.h"
#include "api/engine.h"

namespace kw::content {

void BuildMusicPlayer() {
  auto* o = Object::Create("MusicLogic");
  auto* source = o->AddComponent<AudioSource>();
  source->isMusic = true;
  source->loop = true;
  // HasKey tells a stored volume of 0, which must stay silent, from no stored volume, which gives
  // 0.5.
  source->SetVolume(Prefs::HasKey(game::keys::kMusicVolume) ? Prefs::GetFloat(game::keys::kMusicVolume) : 0.5f);
  o->AddComponent<game::MusicLogic>();
  auto* start = o->AddComponent<ClipWhenReady>();
  start->source = source;
  start->make = [] {
    // The same moment suits the level scenes' shared assets.
    WarmSharedAssets();
    return ClipSynth::MusicLoopAsync();
  };
}

void BuildSoundApplier() { Object::Create("manager")->AddComponent<game::manager>(); }

}  // namespace kw::content
