#include "platforms/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace kw::engine::sdl {

namespace {
uint64_t Checksum(const std::vector<int16_t>& s) {
  // A few samples across the clip: enough to notice a different clip at a reused address.
  uint64_t h = s.size();
  size_t step = std::max<size_t>(1, s.size() / 64);
  for (size_t i = 0; i < s.size(); i += step) h = h * 1099511628211ull ^ static_cast<uint16_t>(s[i]);
  return h;
}
}  // namespace

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info("No audio device ({0}); the game runs silent.", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info("No audio device ({0}); the game runs silent.", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Uint16 format = 0;
  if (Mix_QuerySpec(&deviceFrequency_, &format, &deviceChannels_) == 0 || format != AUDIO_S16SYS) {
    Log::Info("The audio device has an unexpected format; the game runs silent.");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);  // channel 0: music, never taken by Mix_PlayChannel(-1)
  open_ = true;
  ApplyPause();
  return true;
}

void SdlAudio::Close() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  channelOf_.clear();
  std::fill(std::begin(owner_), std::end(owner_), nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

int SdlAudio::Volume(float v) const {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* SdlAudio::ChunkFor(const AudioClip& clip) {
  uint64_t sum = Checksum(clip.samples);
  auto it = chunks_.find(&clip);
  if (it != chunks_.end()) {
    CachedChunk& c = it->second;
    if (c.sampleCount == clip.samples.size() && c.frequency == clip.frequency && c.checksum == sum) return c.chunk;
    // Another clip now lives at this address: the channels playing the old one stop first.
    for (int ch = 0; ch < kChannels; ++ch)
      if (Mix_GetChunk(ch) == c.chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(c.chunk);
    chunks_.erase(it);
  }
  if (clip.samples.empty() || clip.frequency <= 0) return nullptr;
  // Mono 16-bit at the clip's rate to the device's rate and channel count, linear
  // interpolation (the clips are synthesised tones; this is plenty).
  CachedChunk c;
  c.sampleCount = clip.samples.size();
  c.frequency = clip.frequency;
  c.checksum = sum;
  double ratio = static_cast<double>(clip.frequency) / deviceFrequency_;
  size_t outFrames = static_cast<size_t>(std::floor(static_cast<double>(clip.samples.size()) / ratio));
  outFrames = std::max<size_t>(outFrames, 1);
  c.data.resize(outFrames * static_cast<size_t>(deviceChannels_) * sizeof(int16_t));
  auto* out = reinterpret_cast<int16_t*>(c.data.data());
  for (size_t f = 0; f < outFrames; ++f) {
    double pos = static_cast<double>(f) * ratio;
    size_t i = static_cast<size_t>(pos);
    double t = pos - static_cast<double>(i);
    double a = clip.samples[std::min(i, clip.samples.size() - 1)];
    double b = clip.samples[std::min(i + 1, clip.samples.size() - 1)];
    auto v = static_cast<int16_t>(std::lround(a + (b - a) * t));
    for (int ch = 0; ch < deviceChannels_; ++ch) out[f * static_cast<size_t>(deviceChannels_) + static_cast<size_t>(ch)] = v;
  }
  c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
  if (!c.chunk) {
    Log::Error("Sound clip {0} could not be loaded: {1}", clip.name, Mix_GetError());
    return nullptr;
  }
  Mix_Chunk* chunk = c.chunk;
  chunks_.emplace(&clip, std::move(c));
  return chunk;
}

void SdlAudio::Play(AudioSource& source, bool oneShot, const AudioClip& clip, float volume) {
  if (!open_) return;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int loops = oneShot || !source.loop ? 0 : -1;
  int channel = -1;
  if (source.isMusic) {
    channel = kMusicChannel;
  } else if (!oneShot) {
    // A source replays on its own channel.
    auto it = channelOf_.find(&source);
    if (it != channelOf_.end() && owner_[it->second] == &source) channel = it->second;
  }
  if (channel >= 0) Mix_HaltChannel(channel);
  int got = Mix_PlayChannel(channel, chunk, loops);
  if (got < 0) {
    Log::Info("No free sound channel for {0}; the sound is skipped.", clip.name);
    return;
  }
  Mix_Volume(got, Volume(volume));
  // A one-shot is not the source's own sound (it does not count as playing), but the
  // channel it took is no longer the previous owner's.
  if (owner_[got] && owner_[got] != &source) channelOf_.erase(owner_[got]);
  if (oneShot && !source.isMusic) {
    owner_[got] = nullptr;
  } else {
    if (auto it = channelOf_.find(&source); it != channelOf_.end() && it->second != got && owner_[it->second] == &source)
      owner_[it->second] = nullptr;
    owner_[got] = &source;
    channelOf_[&source] = got;
  }
  if (paused()) Mix_Pause(got);
}

int SdlAudio::ChannelOf(const AudioSource& source) const {
  auto it = channelOf_.find(&source);
  return it != channelOf_.end() && owner_[it->second] == &source ? it->second : -1;
}

void SdlAudio::Stop(AudioSource& source) {
  if (!open_) return;
  int ch = ChannelOf(source);
  if (ch >= 0) Mix_HaltChannel(ch);
}

bool SdlAudio::IsPlaying(const AudioSource& source) const {
  if (!open_) return false;
  int ch = ChannelOf(source);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::SetVolume(AudioSource& source, float volume) {
  if (!open_) return;
  int ch = ChannelOf(source);
  if (ch >= 0) Mix_Volume(ch, Volume(volume));
}

void SdlAudio::Forget(AudioSource& source) {
  int ch = ChannelOf(source);
  if (ch >= 0) {
    if (open_) Mix_HaltChannel(ch);
    owner_[ch] = nullptr;
  }
  channelOf_.erase(&source);
}

void SdlAudio::SetPaused(bool paused) {
  listenerPaused_ = paused;
  ApplyPause();
}
void SdlAudio::SetBackgroundPaused(bool paused) {
  focusPaused_ = paused;
  ApplyPause();
}
void SdlAudio::ApplyPause() {
  if (!open_) return;
  if (paused()) Mix_Pause(-1);
  else Mix_Resume(-1);
}

}  // namespace kw::engine::sdl
