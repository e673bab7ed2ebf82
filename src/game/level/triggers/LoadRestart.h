#pragma once
// A fail zone: the player's vehicle entering it fails the level (sound and canvases
// only: no latch, no freeze, no advert, no failure event), on every entry.
#include "api/engine.h"

namespace kw::game {

class finishscript;

class LoadRestart : public Behaviour {
 public:
  finishscript* fss = nullptr;  // the level run, handed over by whoever builds this
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kw::game
