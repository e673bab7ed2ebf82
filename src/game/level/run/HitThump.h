#pragma once
// A thump from the vehicle's own source on every obstacle contact, forgiven or not,
// louder the harder the hit; half as loud where the touch costs no hit (a kerb).
#include "api/engine.h"

namespace kw::game {

class HitThump : public Behaviour {
 public:
  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;
  int thumps() const { return thumps_; }

 private:
  AudioSource* source_ = nullptr;
  int thumps_ = 0;
};

}  // namespace kw::game
