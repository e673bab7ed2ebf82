#pragma once
// Gives an audio source a clip that is still being made (the music loop is synthesised
// on a worker thread) and starts it the frame the clip is ready.
#include <future>

#include "platform/engine.h"

namespace kw::content {

class ClipWhenReady : public Behaviour {
 public:
  std::shared_future<AudioClipPtr> clip;
  AudioSource* source = nullptr;
  void Update() override;
};

}  // namespace kw::content
