#pragma once
// The engine note of the player's vehicle: its own looping source whose pitch rises
// with the speed and the throttle. Quiet while the game is paused.
#include "api/carkit.h"
#include "api/engine.h"

namespace kw::game {

class EngineSound : public Behaviour {
 public:
  float volume = 0.45f;  // times the effects volume "sound"

  void Awake() override;
  void Update() override;
  int step() const { return step_; }

 private:
  AudioSource* source_ = nullptr;
  kit::CarController* car_ = nullptr;
  int step_ = -1;
  float level_ = 0;
};

}  // namespace kw::game
