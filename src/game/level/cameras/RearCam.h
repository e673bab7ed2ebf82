#pragma once
// Switches on two extra views while a barrier is inside its trigger volume.
#include "api/engine.h"

namespace kw::game {

class RearCam : public Behaviour {
 public:
  Object* collisionDetectionCam = nullptr;
  Object* TriggerCamera = nullptr;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace kw::game
