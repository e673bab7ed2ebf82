#pragma once
// Gives an audio source a clip that is still being made (the music loop is synthesised
// on a worker thread) and starts it the frame the clip is ready. The work is asked for
// only after the scene's first frame is on screen, so it takes nothing from the start.
#include <functional>
#include <future>

#include "api/engine.h"

namespace kw::content {

class ClipWhenReady : public Behaviour {
 public:
  std::function<std::shared_future<AudioClipPtr>()> make;
  AudioSource* source = nullptr;
  void Update() override;

 private:
  std::shared_future<AudioClipPtr> clip_;
  bool firstFrame_ = true;
};

}  // namespace kw::content
