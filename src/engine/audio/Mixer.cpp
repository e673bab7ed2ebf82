/*
 * Sums a fixed set of voices into 16-bit output blocks. Play fills a voice, Mix advances it, and a
 * null sample pointer marks it free, whether it was halted or ran out. Buffers are borrowed, so
 * HaltUsing has to come before one is released.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>

namespace kw::engine {

Mixer::Mixer(int channels, int outChannels, int reserved)
    : voices_(static_cast<size_t>(std::max(channels, 0))), outChannels_(std::max(outChannels, 1)),
      reserved_(std::clamp(reserved, 0, std::max(channels, 0))) {}

int Mixer::Play(int channel, const int16_t* samples, size_t frames, bool loop) {
  // An empty looping buffer would keep Mix spinning, since it never advances.
  if (!samples || frames == 0) return -1;
  if (channel < 0) {
    for (int c = reserved_; c < channels() && channel < 0; ++c)
      if (!voices_[static_cast<size_t>(c)].samples) channel = c;
    if (channel < 0) return -1;
  } else if (!Valid(channel)) {
    return -1;
  }
  // This replaces whatever the channel was playing and resets its volume, so SetVolume belongs
  // after Play.
  voices_[static_cast<size_t>(channel)] = {samples, frames, 0, loop, kMaxVolume};
  return channel;
}

void Mixer::Halt(int channel) {
  if (channel < 0) {
    for (Voice& v : voices_) v.samples = nullptr;
  } else if (Valid(channel)) {
    voices_[static_cast<size_t>(channel)].samples = nullptr;
  }
}

void Mixer::HaltUsing(const int16_t* samples) {
  for (Voice& v : voices_)
    if (v.samples == samples) v.samples = nullptr;
}

bool Mixer::Playing(int channel) const { return Valid(channel) && voices_[static_cast<size_t>(channel)].samples; }

void Mixer::SetVolume(int channel, int volume) {
  if (Valid(channel)) voices_[static_cast<size_t>(channel)].volume = std::clamp(volume, 0, kMaxVolume);
}

int Mixer::volume(int channel) const { return Valid(channel) ? voices_[static_cast<size_t>(channel)].volume : 0; }

void Mixer::Mix(int16_t* out, size_t frames) {
  const size_t n = frames * static_cast<size_t>(outChannels_);
  sum_.assign(n, 0);
  const size_t width = static_cast<size_t>(outChannels_);
  for (Voice& v : voices_) {
    size_t done = 0;
    // A loop shorter than the block wraps as often as needed: 100 frames into a 256-frame block go
    // in as 100, 100 and 56, leaving the position at 56.
    while (v.samples && done < frames) {
      size_t take = std::min(frames - done, v.frames - v.at);
      const int16_t* src = v.samples + v.at * width;
      int32_t* dst = sum_.data() + done * width;
      for (size_t i = 0; i < take * width; ++i) dst[i] += src[i] * v.volume / kMaxVolume;
      done += take;
      v.at += take;
      if (v.at == v.frames) {
        v.at = 0;
        if (!v.loop) v.samples = nullptr;
      }
    }
  }
  // Saturating only after all voices are summed lets opposite peaks cancel: 30000 + 10000 - 15000
  // comes out as 25000.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum_[i], INT16_MIN, INT16_MAX));
}

}  // namespace kw::engine
