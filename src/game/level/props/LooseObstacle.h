#pragma once
// An obstacle light enough to knock over: a cone, a loose tyre, a plastic drum. It
// stands as fixed geometry, so a drive that passes it runs exactly as it would without
// it (a recorded drive replays the same); the first touch of anything moving turns it
// into a light body that topples and slides, and that later comes to rest again.
//
// The touch that loosens it met fixed geometry for one physics step, so a vehicle gets
// back the velocities it had as that step began: a few kilograms hardly slow a car,
// and the car is not pinned against a cone.
#include "api/engine.h"

namespace kw::game {

class LooseObstacle : public Behaviour {
 public:
  float mass = 3.0f;       // kg
  // How far its box reaches down once loose (local units), so that it rests on the
  // ground's collider, which lies a little below the paved surface drawn.
  float reachDown = 0.0f;

  bool loose() const { return loose_; }
  // Turns it into a body now, moving at `velocity`.
  void Loosen(Vector3 velocity);
  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool loose_ = false;
};

}  // namespace kw::game
