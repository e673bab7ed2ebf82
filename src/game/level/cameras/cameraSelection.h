#pragma once
// Orbits its camera around `pivotPoint` under horizontal drags of finger 0 or the pointer.
#include "api/engine.h"

namespace kw::game {

class cameraSelection : public Behaviour {
 public:
  float tumbleSensitivity = 0.3f;
  Transform* pivotPoint = nullptr;
  bool naturalMotion = true;
  Object* camParent = nullptr;
  Vector2 oldInputPosition;

  void Start() override;
  void Update() override;

 private:
  void Turn(Vector2 position);
};

}  // namespace kw::game
