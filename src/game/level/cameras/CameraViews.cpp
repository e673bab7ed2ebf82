/*
 * Keeps the vehicle camera's view and the stored choice in step: Start loads the store into the
 * camera, and Cycle writes the next view to both. Update turns key and pad presses into Cycle
 * calls while driving, and looks for the camera's goal until it has one.
 */
#include "game/level/cameras/CameraViews.h"

#include "game/level/run/finishscript.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

namespace {
kit::CameraView Stored() {
  int v = Prefs::GetInt(keys::kCameraView);
  return v >= 0 && v < kit::kCameraViewCount ? static_cast<kit::CameraView>(v) : kit::CameraView::Chase;
}
}  // namespace

kit::CameraView CameraViews::current() const { return vehicleCamera ? vehicleCamera->view : Stored(); }

void CameraViews::Start() {
  if (!fss) fss = FindObjectOfType<finishscript>();
  if (vehicleCamera) vehicleCamera->view = Stored();
}

void CameraViews::Cycle() {
  // Wraps after the last view: with three views, 2 goes to (2 + 1) % 3 = 0.
  int next = (static_cast<int>(current()) + 1) % kit::kCameraViewCount;
  Prefs::SetInt(keys::kCameraView, next);
  if (vehicleCamera) vehicleCamera->view = static_cast<kit::CameraView>(next);
  if (fss) fss->ButtonClickSound();
}

void CameraViews::Update() {
  // The top-down view takes the finish in once it is near.
  if (vehicleCamera && !vehicleCamera->goal.Get())
    if (Object* finish = Object::FindWithTag("Finish_Point"))
      vehicleCamera->goal = Ref<BoxCollider>(finish->GetComponent<BoxCollider>());
  bool pad = Input::gamepadConnected() && Input::GetGamepadButton(GamepadButton::Back);
  // The pad button is read as held, so padHeld_ lets only the first frame of a press count.
  bool pressed = Input::GetKeyDown(KeyCode::C) || (pad && !padHeld_);
  padHeld_ = pad;
  if (pressed && (!fss || fss->driving())) Cycle();
}

}  // namespace kw::game
