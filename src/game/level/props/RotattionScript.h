#pragma once
// Turns its object by one degree about its own up axis every frame.
#include "api/engine.h"

namespace kw::game {

class RotattionScript : public Behaviour {
 public:
  void Update() override;
};

}  // namespace kw::game
