#include "engine/audio/Audio.h"
#include <algorithm>

#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Object.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace kw::engine {

namespace {
bool gPaused = false;
}  // namespace

void Audio::UseBackend(AudioBackend* backend) {
  Services::Current().audio = backend;
  Backend().SetPaused(gPaused);
}
AudioBackend& Audio::Backend() {
  AudioBackend* current = Services::Current().audio;
  return current ? *current : Recorder();
}
HeadlessAudio& Audio::Recorder() {
  static HeadlessAudio recorder;
  return recorder;
}

void AudioListener::SetPause(bool paused) {
  gPaused = paused;
  Audio::Backend().SetPaused(paused);
}
bool AudioListener::pause() { return gPaused; }

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  Audio::Backend().SetVolume(*this, volume_);
}
void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  Audio::Backend().Play(*this, false, *clip, volume_);
}
void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  Audio::Backend().Play(*this, true, *c, volume_ * volumeScale);
}
void AudioSource::Stop() { Audio::Backend().Stop(*this); }
bool AudioSource::isPlaying() const { return Audio::Backend().IsPlaying(*this); }
void AudioSource::Awake() {
  if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Audio::Backend().Forget(*this); }

void HeadlessAudio::Play(AudioSource& source, bool oneShot, const AudioClip& clip, float volume) {
  plays.push_back({clip.name, source.gameObject().name(), volume, oneShot, Time::time});
  if (!oneShot) playing_[&source] = {source.loop ? -1.0f : Time::unscaledTime + clip.length(), volume};
}
void HeadlessAudio::Stop(AudioSource& source) { playing_.erase(&source); }
bool HeadlessAudio::IsPlaying(const AudioSource& source) const {
  auto it = playing_.find(&source);
  if (it == playing_.end()) return false;
  return it->second.endsAt < 0 || Time::unscaledTime < it->second.endsAt;
}
void HeadlessAudio::SetVolume(AudioSource& source, float volume) {
  auto it = playing_.find(&source);
  if (it != playing_.end()) it->second.volume = volume;
}
void HeadlessAudio::Forget(AudioSource& source) { playing_.erase(&source); }

}  // namespace kw::engine
