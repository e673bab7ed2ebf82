#pragma once
// Publishes pointer drags: every frame the primary button is held, the pointer's
// movement ("Mouse X", "Mouse Y") goes to the listeners of MouseMoved.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "api/engine.h"

namespace kw::game {

// A list of listeners taking (xMovement, yMovement). A listener may unsubscribe itself
// or others while it is called; the call goes through a copy of the list.
class MouseMovedEvent {
 public:
  using Listener = std::function<void(float xMovement, float yMovement)>;
  using Handle = uint64_t;
  Handle Subscribe(Listener listener) {
    listeners_.emplace_back(++lastHandle_, std::move(listener));
    return lastHandle_;
  }
  void Unsubscribe(Handle handle) {
    std::erase_if(listeners_, [handle](const auto& l) { return l.first == handle; });
  }
  bool empty() const { return listeners_.empty(); }
  size_t size() const { return listeners_.size(); }
  void Raise(float xMovement, float yMovement) const {
    auto copy = listeners_;
    for (auto& [handle, listener] : copy) listener(xMovement, yMovement);
  }

 private:
  std::vector<std::pair<Handle, Listener>> listeners_;
  Handle lastHandle_ = 0;
};

// The run's listeners of pointer movement.
struct InputManagerEvents {
  MouseMovedEvent MouseMoved;
};

class InputManager : public Behaviour {
 public:
  static inline PerRunField<&InputManagerEvents::MouseMoved> MouseMoved;

  void Update() override;

  float xMovement() const { return _xMovement; }
  float yMovement() const { return _yMovement; }

 private:
  float _xMovement = 0.0f;
  float _yMovement = 0.0f;
};

}  // namespace kw::game
