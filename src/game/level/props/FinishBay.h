#pragma once
// The finish bay's outline on the ground: drawn in a colour that stands out on every
// theme's ground, it lights up while the player's vehicle is inside the bay and stays
// lit once the vehicle has parked there.
#include "api/engine.h"

namespace kw::game {

class finishscript;

class FinishBay : public Behaviour {
 public:
  MaterialPtr outline;  // the outline's own material (no other object shares it)
  Color idleColor{1.0f, 0.82f, 0.08f, 1}, litColor{0.25f, 1.0f, 0.45f, 1};
  float idleGlow = 0.6f, litGlow = 1.2f;

  bool isLit() const { return inside_ > 0 || parked_; }
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Paint();
  Ref<finishscript> fss_;
  int inside_ = 0;
  bool parked_ = false, shownLit_ = false;
};

}  // namespace kw::game
