#pragma once
// The music player object every scene a run can start from holds: the first one made
// keeps playing through every scene change (MusicLogic), and the sound applier of the
// scene (manager).
namespace kw::content {

// The music player: a looping music source at the stored "music" volume (half when
// there is none yet), started as soon as the music loop is ready.
void BuildMusicPlayer();
// The per-scene sound applier.
void BuildSoundApplier();

}  // namespace kw::content
