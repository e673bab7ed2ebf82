#include "platforms/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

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

// The callback waits while the device is locked: every change to the mixer holds it.
class Hold {
 public:
  explicit Hold(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Hold() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  SDL_AudioDeviceID device_;
};
}  // namespace

SdlAudio::~SdlAudio() { Close(); }

void SdlAudio::Fill(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudio*>(self)->mixer_.Mix(reinterpret_cast<int16_t*>(stream),
                                           static_cast<size_t>(bytes) / (sizeof(int16_t) * kOutChannels));
}

bool SdlAudio::Open() {
  if (device_) return true;
  if (silent_) return false;
  auto fail = [&](const char* why) {
    Log::Info("No audio device ({0}); the game runs silent.", why);
    silent_ = true;
    mixer_.Halt(-1);
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = kFrequency;
  want.format = AUDIO_S16SYS;
  want.channels = kOutChannels;
  want.samples = 1024;
  want.callback = Fill;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why.c_str());
  }
  ApplyPause();
  return true;
}

void SdlAudio::Close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // the callback has returned for good
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  silent_ = true;
  mixer_.Halt(-1);
  chunks_.clear();
  channelOf_.clear();
  std::fill(std::begin(owner_), std::end(owner_), nullptr);
}

int SdlAudio::Volume(float v) const {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * Mixer::kMaxVolume));
}

const SdlAudio::CachedChunk* SdlAudio::ChunkFor(const AudioClip& clip) {
  uint64_t sum = Checksum(clip.samples);
  auto it = chunks_.find(&clip);
  if (it != chunks_.end()) {
    CachedChunk& c = it->second;
    if (c.sampleCount == clip.samples.size() && c.frequency == clip.frequency && c.checksum == sum) return &c;
    // Another clip now lives at this address: the channels playing the old one stop first.
    {
      Hold hold(device_);
      mixer_.HaltUsing(c.data.data());
    }
    chunks_.erase(it);
  }
  if (clip.samples.empty() || clip.frequency <= 0) return nullptr;
  // Mono 16-bit at the clip's rate to the device's rate and channel count, linear
  // interpolation (the clips are synthesised tones; this is plenty).
  CachedChunk c;
  c.sampleCount = clip.samples.size();
  c.frequency = clip.frequency;
  c.checksum = sum;
  double ratio = static_cast<double>(clip.frequency) / kFrequency;
  size_t outFrames = static_cast<size_t>(std::floor(static_cast<double>(clip.samples.size()) / ratio));
  outFrames = std::max<size_t>(outFrames, 1);
  c.data.resize(outFrames * kOutChannels);
  for (size_t f = 0; f < outFrames; ++f) {
    double pos = static_cast<double>(f) * ratio;
    size_t i = static_cast<size_t>(pos);
    double t = pos - static_cast<double>(i);
    double a = clip.samples[std::min(i, clip.samples.size() - 1)];
    double b = clip.samples[std::min(i + 1, clip.samples.size() - 1)];
    auto v = static_cast<int16_t>(std::lround(a + (b - a) * t));
    for (size_t ch = 0; ch < kOutChannels; ++ch) c.data[f * kOutChannels + ch] = v;
  }
  return &chunks_.emplace(&clip, std::move(c)).first->second;
}

void SdlAudio::Play(AudioSource& source, bool oneShot, const AudioClip& clip, float volume) {
  if (silent_) return;
  const CachedChunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  bool loop = !oneShot && source.loop;
  int channel = -1;
  if (source.isMusic) {
    channel = kMusicChannel;
  } else if (!oneShot) {
    // A source replays on its own channel.
    auto it = channelOf_.find(&source);
    if (it != channelOf_.end() && owner_[it->second] == &source) channel = it->second;
  }
  int got = -1;
  {
    Hold hold(device_);
    got = mixer_.Play(channel, chunk->data.data(), chunk->data.size() / kOutChannels, loop);
    if (got >= 0) mixer_.SetVolume(got, Volume(volume));
  }
  if (got < 0) {
    Log::Info("No free sound channel for {0}; the sound is skipped.", clip.name);
    return;
  }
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
}

int SdlAudio::ChannelOf(const AudioSource& source) const {
  auto it = channelOf_.find(&source);
  return it != channelOf_.end() && owner_[it->second] == &source ? it->second : -1;
}

void SdlAudio::Stop(AudioSource& source) {
  int ch = ChannelOf(source);
  if (ch < 0) return;
  Hold hold(device_);
  mixer_.Halt(ch);
}

bool SdlAudio::IsPlaying(const AudioSource& source) const {
  int ch = ChannelOf(source);
  if (ch < 0) return false;
  Hold hold(device_);
  return mixer_.Playing(ch);
}

void SdlAudio::SetVolume(AudioSource& source, float volume) {
  int ch = ChannelOf(source);
  if (ch < 0) return;
  Hold hold(device_);
  mixer_.SetVolume(ch, Volume(volume));
}

void SdlAudio::Forget(AudioSource& source) {
  int ch = ChannelOf(source);
  if (ch >= 0) {
    Hold hold(device_);
    mixer_.Halt(ch);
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
  // A paused device keeps every channel where it was.
  if (device_) SDL_PauseAudioDevice(device_, paused() ? 1 : 0);
}

}  // namespace kw::engine::sdl
