#pragma once
// Desktop sound: the game's own mixer on an SDL audio device. Each source that plays gets
// a channel of its own (a replay restarts it there); music sources play on a reserved
// music channel; one-shots take any free channel. Clips are converted once to the
// device's format and kept. Sound pauses while the listener is paused or the window has
// lost focus; the two are independent, sound resumes only when neither holds.
// Sources may play before the device is opened (the game opens it after its first frame
// is on screen): they are heard from the moment it opens. When there is no device the
// game runs silent and nothing counts as playing.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"

namespace kw::engine::sdl {

class SdlAudio : public AudioBackend {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kMusicChannel = 0;
  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  static constexpr int kFrequency = 44100, kOutChannels = 2;
  // Opens the audio device. False (and one log line) when there is none: from then on
  // the game runs silent.
  bool Open();
  void Close();
  bool isOpen() const { return device_ != 0; }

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
    std::vector<int16_t> data;  // interleaved at the device's rate and channel count
    size_t sampleCount = 0;
    int frequency = 0;
    uint64_t checksum = 0;
  };
  const CachedChunk* ChunkFor(const AudioClip& clip);
  void ApplyPause();
  int Volume(float v) const;
  static void Fill(void* self, uint8_t* stream, int bytes);

  std::map<const AudioClip*, CachedChunk> chunks_;
  std::map<const AudioSource*, int> channelOf_;
  const AudioSource* owner_[kChannels] = {};
  Mixer mixer_{kChannels, kOutChannels, 1};  // channel 0: music, never taken by a free play
  uint32_t device_ = 0;
  bool silent_ = false;  // no device (or closed): nothing plays
  bool listenerPaused_ = false, focusPaused_ = false;
};

}  // namespace kw::engine::sdl
