#pragma once
// A switch-on trigger: the player entering it shows `LinkedObject`, and the trigger
// removes itself half a second later.
#include "api/engine.h"

namespace kw::game {

class ActiveObj : public Behaviour {
 public:
  Object* LinkedObject = nullptr;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace kw::game
