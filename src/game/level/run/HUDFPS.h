#pragma once
// A frame-rate counter in real time: refreshes once a second, paused or not.
#include "api/engine.h"

namespace kw::game {

class HUDFPS : public Behaviour {
 public:
  Text* _fpsText = nullptr;
  float _hudRefreshRate = 1.0f;
  float _timer = 0.0f;
  void Update() override;
};

}  // namespace kw::game
