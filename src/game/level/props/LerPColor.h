#pragma once
// Flashes the obstacle that failed the level between red and white.
#include "api/engine.h"

namespace kw::game {

class LerPColor : public Behaviour {
 public:
  Color colorStart{1, 0, 0, 1};
  Color colorEnd{1, 1, 1, 1};
  float duration = 0.1f;
  MeshRenderer* rend = nullptr;

  void Start() override;
  void Update() override;

 private:
  MaterialPtr material_;
};

}  // namespace kw::game
