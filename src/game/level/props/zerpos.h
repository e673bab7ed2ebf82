#pragma once
// Holds its object at the world origin.
#include "api/engine.h"

namespace kw::game {

class zerpos : public Behaviour {
 public:
  void Update() override;
};

}  // namespace kw::game
