/*
 * Switches the gear button's faces, the mirror and the beeper together. geartoogleGun picks the
 * direction and hands over to ForwardMoving or ReverseMoving, which both work on the audio source
 * the caller passes in.
 */
#include "game/level/run/GearPresentation.h"

#include "game/level/run/LevelWidgets.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"

namespace kw::game {

namespace {
// The element is found by its place as the fourth child, so reordering the vehicle's children
// breaks this. A vehicle with fewer than four has none.
Object* RearView(Object* car) {
  return car && car->transform().childCount() > 3 ? &car->transform().GetChild(3)->gameObject() : nullptr;
}
}  // namespace

void GearPresentation::geartoogleGun(Object* car, AudioSource* source, const AudioClipPtr& beeper) {
  kit::CarController* player = kit::CarKit::GetPlayerVehicle();
  if (!player) return;
  // Called before the shift has taken effect, so this is the direction being left: -1 means the
  // car is about to go forward.
  if (player->direction() == -1) {
    ShowObject(GearUP, true);
    ShowObject(GearDown, false);
    ForwardMoving(car, source);
  } else {
    ShowObject(GearUP, false);
    ShowObject(GearDown, true);
    ReverseMoving(car, source, beeper);
  }
}

void GearPresentation::ForwardMoving(Object* car, AudioSource* source) {
  ShowObject(BackMirror, false);
  ShowObject(RearView(car), false);
  // Takes back what ReverseMoving set, so that a later clip on this source does not loop.
  if (source) {
    source->clip = nullptr;
    source->loop = false;
  }
}

void GearPresentation::ReverseMoving(Object* car, AudioSource* source, const AudioClipPtr& beeper) {
  ShowObject(BackMirror, true);
  ShowObject(RearView(car), true);
  if (source) {
    source->clip = beeper;
    source->loop = true;
    if (beeper) source->Play();
  }
}

void GearPresentation::ChangeGearOfCarForward(Object* car) {
  if (auto* controller = car ? car->GetComponent<kit::CarController>() : nullptr) controller->ChangeGear(1);
}

void GearPresentation::TootleCheckForVibration(const SpritePtr& on, const SpritePtr& off) {
  // Without a toggle, vibration is stored as off.
  Prefs::SetInt(keys::kVibration, VibrationToggle && VibrationToggle->isOn() ? 1 : 2);
  ShowSprite(VibrationOn, Prefs::GetInt(keys::kVibration) == 1 ? on : off);
}

}  // namespace kw::game
