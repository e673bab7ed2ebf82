#pragma once
// The keys, named once: the first level a player starts on a machine without a touch
// screen shows which keys drive, for a few seconds. Stored under "KeysHint" so it is
// shown once, not at every level.
#include "api/engine.h"

namespace kw::game {

class KeysHint : public Behaviour {
 public:
  Object* panel = nullptr;  // shown while the hint lasts
  float seconds = 9.0f;

  void Start() override;
  void Update() override;

 private:
  float left_ = 0;
};

}  // namespace kw::game
