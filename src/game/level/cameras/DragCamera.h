#pragma once
// Pans its camera over the ground while the pointer is held: the farther the pointer is
// from where the press began, the faster, per frame.
#include "api/engine.h"

namespace kw::game {

class DragCamera : public Behaviour {
 public:
  float dragSpeed = 2.0f;
  Vector3 dragOrigin;
  void Update() override;
};

}  // namespace kw::game
