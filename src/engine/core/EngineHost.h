#pragma once
// One run of the engine on one set of backends: owns the run's context (every piece of
// state the run keeps outside its scenes), the runtime, the UI event system and the
// tweens, and wires every service into the frame in the one order that works.
// Nothing else adds backend services to a runtime, so input is polled once a frame, by
// the backend that was chosen.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Backends.h"
#include "engine/core/RunContext.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiSystem.h"

namespace kw::engine {

class EngineHost {
 public:
  // Starts a new run context (so every service starts afresh), makes the backends
  // current in it, and adds the
  // services in frame order: the input backend's poll, the UI event system (it reads
  // this frame's pointer), `extra` (in the order given), physics, tweens, and the
  // renderer last (it draws the finished frame).
  explicit EngineHost(std::unique_ptr<Backends> backends, std::vector<EngineService*> extra = {});
  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  RunContext& context() { return context_; }
  Runtime& runtime() { return *runtime_; }
  Backends& backends() { return *backends_; }
  UiSystem& ui() { return *ui_; }

  // One frame of the clock's length (Present shows it). While the window is
  // minimised it waits for events instead and runs no frame. False once the run
  // should end: the window was closed or the game quit.
  bool Frame();
  long framesRun() const { return frames_; }
  void Present() { backends_->Present(); }
  // A change to the input state applied at the next poll, after the backend's own
  // (a script's keys, in a window as headless).
  void QueueInput(std::function<void(InputState&)> change) { queued_.push_back(std::move(change)); }

 private:
  struct InputPoll : EngineService {
    EngineHost* host = nullptr;
    void PollInput() override { host->Poll(); }
  };
  // Input for this frame, then the app's foreground state from the window's.
  void Poll();

  RunContext context_;  // first made, last ended: everything below lives in it
  std::unique_ptr<Backends> backends_;
  InputPoll poll_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<UiSystem> ui_;
  TweenSystem tweens_;
  long frames_ = 0;
  std::vector<std::function<void(InputState&)>> queued_, applying_;
};

}  // namespace kw::engine
