/*
 * Forwards source playback and pausing to the backend held by the current Services, or to that
 * Services' recorder when none is set, and implements the recorder. Sources pass themselves with
 * each request, and the recorder uses their address as its key. The listener's pause flag is
 * stored as well as forwarded, so a backend installed mid-pause starts out paused.
 */
#include "engine/audio/Audio.h"
#include <algorithm>

#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Object.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace kw::engine {

void Audio::UseBackend(AudioBackend* backend) {
  Services::Current().audio = backend;
  Backend().SetPaused(Services::Current().listenerPaused);
}
AudioBackend& Audio::Backend() {
  AudioBackend* current = Services::Current().audio;
  return current ? *current : Recorder();
}
HeadlessAudio& Audio::Recorder() { return Services::Current().recorder; }

void AudioListener::SetPause(bool paused) {
  Services::Current().listenerPaused = paused;
  Audio::Backend().SetPaused(paused);
}
bool AudioListener::pause() { return Services::Current().listenerPaused; }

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

namespace {
template <size_t N>
void CopyName(std::array<char, N>& to, std::string_view from) {
  // One slot is kept for the terminator, which the record's views rely on to find their end: a
  // 45-character clip name keeps 39 in its 40-byte buffer.
  size_t n = std::min(from.size(), N - 1);
  std::copy_n(from.data(), n, to.data());
  to[n] = '\0';
}
}  // namespace

void HeadlessAudio::Play(AudioSource& source, bool oneShot, const AudioClip& clip, float volume) {
  // At 4096 records the oldest 2048 go, so the append below stays within the reserved capacity.
  if (plays.size() == kRecordLimit) plays.erase(plays.begin(), plays.begin() + kRecordLimit / 2);
  PlayRecord& r = plays.emplace_back();
  CopyName(r.clipName, clip.name);
  CopyName(r.sourceName, source.gameObject().name());
  r.volume = volume;
  r.oneShot = oneShot;
  r.time = Time::time;
  // One-shots are only logged; Stop and IsPlaying do not see them.
  if (oneShot) return;
  // A 0.5 s clip started at unscaled time 10 ends at 10.5, whatever the game's time scale.
  float endsAt = source.loop ? -1.0f : Time::unscaledTime + clip.length();
  // Replaying a source overwrites its entry, keeping one per source.
  if (Playing* p = Find(source)) *p = {&source, endsAt, volume};
  else playing_.push_back({&source, endsAt, volume});
}
HeadlessAudio::Playing* HeadlessAudio::Find(const AudioSource& source) {
  for (auto& p : playing_)
    if (p.source == &source) return &p;
  return nullptr;
}
const HeadlessAudio::Playing* HeadlessAudio::Find(const AudioSource& source) const {
  return const_cast<HeadlessAudio*>(this)->Find(source);
}
void HeadlessAudio::Stop(AudioSource& source) {
  std::erase_if(playing_, [&](const Playing& p) { return p.source == &source; });
}
bool HeadlessAudio::IsPlaying(const AudioSource& source) const {
  const Playing* p = Find(source);
  // Finished entries stay listed until stopped or replayed, so the end time decides.
  return p && (p->endsAt < 0 || Time::unscaledTime < p->endsAt);
}
void HeadlessAudio::SetVolume(AudioSource& source, float volume) {
  if (Playing* p = Find(source)) p->volume = volume;
}
void HeadlessAudio::Forget(AudioSource& source) { Stop(source); }

}  // namespace kw::engine
