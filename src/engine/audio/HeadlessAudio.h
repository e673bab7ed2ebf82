#pragma once
// Headless sound: nothing is heard, every request is recorded so tests can look.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"

namespace kw::engine {

class HeadlessAudio : public AudioBackend {
 public:
  // A request as it was made. Names are kept in place (cut at their buffers' length) so
  // that recording a play allocates nothing: a long headless run stays allocation-free.
  struct PlayRecord {
    std::array<char, 40> clipName{};
    std::array<char, 56> sourceName{};  // the source object's name
    float volume = 0;
    bool oneShot = false;
    float time = 0;  // scaled game time of the request
    std::string_view clip() const { return clipName.data(); }
    std::string_view source() const { return sourceName.data(); }
  };
  // The record keeps the latest plays: past this many the older half goes.
  static constexpr size_t kRecordLimit = 4096;

  HeadlessAudio() {
    plays.reserve(kRecordLimit);
    playing_.reserve(64);
  }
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
    const AudioSource* source;
    float endsAt;  // unscaled time; < 0 loops forever
    float volume;
  };
  Playing* Find(const AudioSource& source);
  const Playing* Find(const AudioSource& source) const;
  std::vector<Playing> playing_;  // few at a time: a flat list beats a tree's nodes
  bool paused_ = false;
  bool backgroundPaused_ = false;
};

}  // namespace kw::engine
