#include "engine/core/EngineHost.h"

#include "engine/audio/Audio.h"
#include "engine/core/Services.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"

namespace kw::engine {

void EngineHost::Poll() {
  InputBackend& input = backends_->input();
  input.Poll(Input::State());
  applying_.swap(queued_);
  for (auto& change : applying_) change(Input::State());
  applying_.clear();
  // Focus lost, minimised or sent to the background: sound holds and the game can pause
  // (a level in progress does); coming back resumes sound only.
  bool foreground = input.window().foreground();
  if (foreground != Application::isFocused()) {
    Application::SetFocused(foreground);
    Audio::Backend().SetBackgroundPaused(!foreground);
  }
}

EngineHost::EngineHost(std::unique_ptr<Backends> backends, std::vector<EngineService*> extra)
    : backends_(std::move(backends)) {
  Device::UseBackend(&backends_->device());
  Audio::UseBackend(backends_->audio());
  runtime_ = std::make_unique<Runtime>();
  ui_ = std::make_unique<UiSystem>();
  TweenSystem::SetCurrent(&tweens_);
  poll_.host = this;

  // The frame order of services; see the class comment.
  runtime_->AddService(&poll_);
  runtime_->AddService(ui_.get());
  for (EngineService* s : extra) runtime_->AddService(s);
  runtime_->AddService(&PhysicsWorld::Instance());
  runtime_->AddService(&tweens_);
  runtime_->AddService(&backends_->renderer());
}

EngineHost::~EngineHost() {
  // The upper layers' state ends first (the ads worker settles while the runtime still
  // exists), then the scene, while sound and the device still answer its OnDestroy;
  // the backends close before the context ends.
  context_.EndSlots();
  runtime_.reset();
  ui_.reset();
  Services& s = context_.services();
  s.device = nullptr;
  s.audio = nullptr;
  backends_.reset();
}

bool EngineHost::Frame() {
  InputBackend& input = backends_->input();
  WindowState w = input.window();
  if (w.quit || runtime_->quitRequested()) return false;
  if (w.minimized) {
    // Nothing to show: sleep until something happens, and do not count the time.
    input.WaitForEvent(100);
    Poll();
    backends_->clock().Restart();
    return !input.window().quit;
  }
  runtime_->Frame(backends_->clock().NextFrame());
  ++frames_;
  return !runtime_->quitRequested() && !input.window().quit;
}

}  // namespace kw::engine
