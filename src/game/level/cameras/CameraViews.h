#pragma once
// The level camera's views, cycled by the HUD's camera button, the C key or the
// gamepad's Back (View) button: chase, high chase, top-down. The choice is kept in the
// store ("CameraView") and every level starts in it; a stored value outside the three
// reads as the chase view.
#include "api/carkit.h"
#include "api/engine.h"

namespace kw::game {

class finishscript;

class CameraViews : public Behaviour {
 public:
  kit::VehicleCamera* vehicleCamera = nullptr;
  finishscript* fss = nullptr;

  kit::CameraView current() const;
  // The next view, stored.
  void Cycle();

  void Start() override;
  void Update() override;

 private:
  bool padHeld_ = false;
};

}  // namespace kw::game
