#pragma once
// Desktop sound through SDL_mixer. Each source that plays gets a channel of its own
// (a replay restarts it there); music sources play on a reserved music channel; one-shots
// take any free channel. Clips are converted once to the device's format and kept.
// Sound pauses while the listener is paused or the window has lost focus; the two are
// independent, sound resumes only when neither holds.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace kw::engine::sdl {

class SdlAudio : public AudioBackend {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kMusicChannel = 0;
  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the audio device. False (and one log line) when there is none: the caller
  // keeps the headless backend and the game runs silent.
  bool Open();
  void Close();
  bool isOpen() const { return open_; }

  void Play(AudioSource& source, bool oneShot, const AudioClip& clip, float volume) override;
  void Stop(AudioSource& source) override;
  bool IsPlaying(const AudioSource& source) const override;
  void SetVolume(AudioSource& source, float volume) override;
  void SetPaused(bool paused) override;
  void Forget(AudioSource& source) override;

  // The window's focus, apart from the listener's pause.
  void SetBackgroundPaused(bool paused) override;
  bool paused() const { return listenerPaused_ || focusPaused_; }
  int cachedClips() const { return static_cast<int>(chunks_.size()); }
  int ChannelOf(const AudioSource& source) const;

 private:
  struct CachedChunk {
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> data;  // the chunk's samples; SDL_mixer does not own them
    size_t sampleCount = 0;
    int frequency = 0;
    uint64_t checksum = 0;
  };
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  void ApplyPause();
  int Volume(float v) const;

  std::map<const AudioClip*, CachedChunk> chunks_;
  std::map<const AudioSource*, int> channelOf_;
  const AudioSource* owner_[kChannels] = {};
  int deviceFrequency_ = 44100;
  int deviceChannels_ = 2;
  bool open_ = false;
  bool listenerPaused_ = false, focusPaused_ = false;
};

}  // namespace kw::engine::sdl
