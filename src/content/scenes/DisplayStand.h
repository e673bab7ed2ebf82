#pragma once
// The showroom's display spot: keeps the vehicle standing on it with its lowest tyre on
// the floor, so a longer suspension shows as the body rising (a display vehicle is
// kinematic, and its wheels hang by their settings instead of resting on springs).
#include "api/engine.h"

namespace kw::content {

class DisplayStand : public Behaviour {
 public:
  void LateUpdate() override;
};

}  // namespace kw::content
