#pragma once
// Forward or reverse as the player sees and hears it (the gear button's faces, the rear
// mirror, the vehicle's rear-view element, the looping reverse beeper), and the
// vibration switch that obstacle hits obey. Behind the level run controller, which
// hands it the vehicle and the one audio source of the level.
#include "api/engine.h"

namespace kw::game {

class GearPresentation {
 public:
  Object* GearUP = nullptr;
  Object* GearDown = nullptr;
  Object* BackMirror = nullptr;
  Toggle* VibrationToggle = nullptr;
  Object* VibrationOn = nullptr;  // shows the chosen look while vibration is on

  // From the kit's player vehicle: reverse shows the mirror and loops the beeper; no
  // registered vehicle, nothing changes.
  void geartoogleGun(Object* car, AudioSource* source, const AudioClipPtr& beeper);
  void ForwardMoving(Object* car, AudioSource* source);
  void ReverseMoving(Object* car, AudioSource* source, const AudioClipPtr& beeper);
  // Shifts the vehicle into gear 1 through the kit's timed gear change.
  static void ChangeGearOfCarForward(Object* car);
  // Stores the switch ("Vibration" 1 on, 2 off) and shows it with `on` or `off`.
  void TootleCheckForVibration(const SpritePtr& on, const SpritePtr& off);
};

}  // namespace kw::game
