#include "game/level/run/LevelKeys.h"

#include "game/level/run/finishscript.h"
#include "api/carkit.h"

namespace kw::game {

void LevelKeys::Start() {
  focused_ = Application::isFocused();
}

void LevelKeys::Update() {
  if (!fss) return;
  bool focused = Application::isFocused();
  if (focused_ && !focused && fss->driving()) fss->PauseWithoutAdvert();
  focused_ = focused;
  if (fss->LoadingCanvas && fss->LoadingCanvas->activeSelf()) return;  // leaving already
  auto shown = [](Object* o) { return o && o->activeInHierarchy(); };
  if (Input::GetKeyDown(KeyCode::Escape)) {
    if (shown(fss->SettingPanel)) fss->SettingClose();
    else if (shown(fss->PauseCanvas)) fss->Resume();
    else if (fss->driving()) fss->pause();
  }
  if (Input::GetKeyDown(KeyCode::Return)) {
    if (shown(fss->ClearCanvas)) fss->nextlevel();
    else if (shown(finishscript::FailedCanvas.Get())) fss->Restart();
  }
  // The gear presentation follows the gearbox, whether R, the gear button or holding
  // the key for the other way changed it (called while the change is under way, as
  // the gear button does before it shifts).
  auto* car = kit::CarKit::GetPlayerVehicle();
  int gear = car ? car->gear() : 0;
  if (car && presentedGear_ != 0 && gear != presentedGear_ && fss->driving()) fss->geartoogleGun();
  presentedGear_ = gear;
}

}  // namespace kw::game
