#pragma once
// Headless sound: nothing is heard, every request is recorded so tests can look.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace kw::engine {

class HeadlessAudio : public AudioBackend {
 public:
  struct PlayRecord {
    std::string clip;
    std::string source;  // the source object's name
    float volume;
    bool oneShot;
    float time;          // scaled game time of the request
  };
  void Play(AudioSource& source, bool oneShot, const AudioClip& clip, float volume) override;
  void Stop(AudioSource& source) override;
  bool IsPlaying(const AudioSource& source) const override;
  void SetVolume(AudioSource& source, float volume) override;
  void SetPaused(bool paused) override { paused_ = paused; }
  void SetBackgroundPaused(bool paused) override { backgroundPaused_ = paused; }
  bool backgroundPaused() const { return backgroundPaused_; }
  void Forget(AudioSource& source) override;

  bool paused() const { return paused_; }
  std::vector<PlayRecord> plays;

 private:
  struct Playing {
    float endsAt;  // unscaled time; < 0 loops forever
    float volume;
  };
  std::map<const AudioSource*, Playing> playing_;
  bool paused_ = false;
  bool backgroundPaused_ = false;
};

}  // namespace kw::engine
