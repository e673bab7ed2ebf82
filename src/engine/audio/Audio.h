#pragma once
// Clips, sources and the global listener pause. The sound itself goes through an
// AudioBackend: our Mixer on an SDL audio device on the desktop, a recorder when headless.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace kw::engine {

class AudioClip {
 public:
  std::string name;
  int frequency = 44100;
  std::vector<int16_t> samples;  // mono
  float length() const { return frequency > 0 ? static_cast<float>(samples.size()) / frequency : 0.0f; }
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioSource;
class HeadlessAudio;

// What a platform's sound system does for sources. One channel per playing source.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(AudioSource& source, bool oneShot, const AudioClip& clip, float volume) = 0;
  virtual void Stop(AudioSource& source) = 0;
  virtual bool IsPlaying(const AudioSource& source) const = 0;
  virtual void SetVolume(AudioSource& source, float volume) = 0;
  virtual void SetPaused(bool paused) = 0;
  virtual void Forget(AudioSource& source) = 0;  // the source is going away
  // The app went to the background (or came back): every sound holds, whatever the
  // listener pause says.
  virtual void SetBackgroundPaused(bool /*paused*/) {}
};

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;
  bool isMusic = false;  // music plays on the music channel
  float volume() const { return volume_; }
  void SetVolume(float v);

  void Play();
  void PlayOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1.0f);
  void Stop();
  bool isPlaying() const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float volume_ = 1.0f;
};

class AudioListener {
 public:
  // Pauses or resumes every sound: music and effects alike.
  static void SetPause(bool paused);
  static bool pause();
};

// The backend the sources use; headless by default.
class Audio {
 public:
  static void UseBackend(AudioBackend* backend);  // not owned; null: back to headless
  static AudioBackend& Backend();
  // The headless recorder that serves when no backend is set (tests read its record).
  static HeadlessAudio& Recorder();
};

}  // namespace kw::engine
