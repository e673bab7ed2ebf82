#pragma once
// On every vehicle of a level: counts obstacle contacts against the run's hit allowance
// and completes the level when the vehicle drives into the finish zone. The fail latch,
// set by the fatal hit or by the finish, makes whichever came first the outcome.
#include "api/engine.h"

namespace kw::game {

class finishscript;

class FailAndComplete : public Behaviour {
 public:
  finishscript* fss = nullptr;  // the level run, handed over by whoever builds this
  bool onceTimeFailAndComp = false;
  MeshRenderer* BodyOfVehicle = nullptr;
  int index = 0;

  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;
  void KinematicFunc();

  KW_METHODS(FailAndComplete, {"KinematicFunc", &FailAndComplete::KinematicFunc})
};

// "Barrier", "crash", "hurdl", "ray", "cars".
bool IsObstacleTag(std::string_view tag);

}  // namespace kw::game
