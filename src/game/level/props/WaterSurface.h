#pragma once
// A fail zone's water: light ripple lines drift along it and shimmer, so the strip reads
// as water and not as paint on the ground. Drawing only: nothing here touches a collider.
#include <vector>

#include "api/engine.h"

namespace kw::game {

class WaterSurface : public Behaviour {
 public:
  MaterialPtr ripple;     // the ripples' own material (no other object shares it)
  Color rippleColor{0.6f, 0.88f, 0.9f, 1};
  float length = 1;       // of the zone along its local z; the ripples wrap within it
  float speed = 0.8f;     // local units a second along z
  float shimmerPeriod = 2.4f;

  void Update() override;
};

}  // namespace kw::game
