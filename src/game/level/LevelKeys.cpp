/*
 * Polls focus and keys once a frame and turns them into calls on fss, choosing by which canvas is
 * up. Each key runs one branch at most, so Escape with the settings open closes them and leaves
 * the pause canvas to the next press.
 */
#include "game/level/LevelKeys.h"

#include "game/level/finishscript.h"

namespace kw::game {

void LevelKeys::Start() {
  focused_ = Application::isFocused();
}

void LevelKeys::Update() {
  if (!fss) return;
  bool focused = Application::isFocused();
  // Fires only in the frame focus is lost; focused_ holds the previous frame's state.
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
  if (Input::GetKeyDown(KeyCode::R) && fss->driving()) fss->geartoogleGun();
}

}  // namespace kw::game
