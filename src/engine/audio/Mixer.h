#pragma once
// A small software mixer: a fixed number of channels, each playing one buffer of 16-bit
// samples already in the output's layout (interleaved, the output's channel count and
// rate), once or looped, at a volume of 0..kMaxVolume. Mix() adds every playing channel
// into the output with saturation. The game's clips are short synthesised tones, so no
// resampling or streaming is needed here. Not locked: the audio device's owner calls it
// with the device's callback held off.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kw::engine {

class Mixer {
 public:
  static constexpr int kMaxVolume = 128;

  // `reserved` channels from 0 are never taken by Play(-1, ...).
  Mixer(int channels, int outChannels, int reserved);

  // Plays `frames` frames of `samples` (not owned: they must outlive the channel's use of
  // them) on `channel`, or on the lowest free unreserved channel when `channel` is -1,
  // from the start, at full volume. The channel played on, -1 when none is free or the
  // buffer is empty.
  int Play(int channel, const int16_t* samples, size_t frames, bool loop);
  void Halt(int channel);  // -1: every channel
  // Every channel playing that buffer stops (it is about to go away).
  void HaltUsing(const int16_t* samples);
  bool Playing(int channel) const;
  void SetVolume(int channel, int volume);
  int volume(int channel) const;
  int channels() const { return static_cast<int>(voices_.size()); }

  // Writes `frames` frames into `out`: silence plus every playing channel.
  void Mix(int16_t* out, size_t frames);

 private:
  struct Voice {
    const int16_t* samples = nullptr;  // null: free
    size_t frames = 0, at = 0;
    bool loop = false;
    int volume = kMaxVolume;
  };
  bool Valid(int channel) const { return channel >= 0 && channel < channels(); }
  std::vector<Voice> voices_;
  std::vector<int32_t> sum_;
  int outChannels_;
  int reserved_;
};

}  // namespace kw::engine
