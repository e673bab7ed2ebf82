#pragma once
// The registry of the scene's checkpoint markers, gathered when it starts.
#include <vector>

#include "api/engine.h"

namespace kw::game {

class savepoints;

class checkpoint : public Behaviour {
 public:
  std::vector<savepoints*> allcheckpoint;
  void Start() override;
};

}  // namespace kw::game
