#pragma once
// Initialises the analytics SDK when it starts, whatever CustomAnalytics has done; the
// SDK itself ignores (and logs) a second initialisation. No per-frame work.
#include "api/analytics_sdk.h"
#include "api/engine.h"

namespace kw::game {

class InitGA : public Behaviour {
 public:
  void Start() override;
};

}  // namespace kw::game
