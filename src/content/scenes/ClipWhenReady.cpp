#include "content/scenes/ClipWhenReady.h"

#include <chrono>

namespace kw::content {

void ClipWhenReady::Update() {
  if (!source || !clip.valid() || clip.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  source->clip = clip.get();
  source->Play();
  SetEnabled(false);
}

}  // namespace kw::content
