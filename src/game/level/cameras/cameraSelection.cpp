/*
 * Start hangs this object under a new parent placed at the pivot. From then on Update feeds finger
 * 0, then the pointer, to Turn, which yaws that parent and so swings the object round the pivot.
 * Both inputs share oldInputPosition, which a press resets so that a drag starts from zero.
 */
#include "game/level/cameras/cameraSelection.h"

namespace kw::game {

void cameraSelection::Start() {
  Transform* oldParent = transform().parent();
  camParent = Object::Create("camParent");
  if (pivotPoint) camParent->transform().SetPosition(pivotPoint->position());
  transform().SetParent(&camParent->transform(), true);
  camParent->transform().SetParent(oldParent, true);
}

void cameraSelection::Turn(Vector2 position) {
  float d = position.x - oldInputPosition.x;
  if (!naturalMotion) d = -d;
  // With the default 0.3, a drag of 10 turns the parent by 3 degrees, or by -3 without
  // naturalMotion.
  if (d != 0 && camParent) camParent->transform().Rotate({0, d * tumbleSensitivity, 0});
  oldInputPosition = position;
}

void cameraSelection::Update() {
  int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId != 0) continue;
    if (t.phase == TouchPhase::Began) oldInputPosition = t.position;
    else if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) Turn(t.position);
    else if (t.phase == TouchPhase::Ended) oldInputPosition = t.position;
  }
  // Where the pointer mirrors the finger, the touch loop has already moved oldInputPosition here,
  // so Turn finds no difference and the drag is not counted twice.
  Vector2 pointer = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) oldInputPosition = pointer;
  else if (Input::GetMouseButton(0)) Turn(pointer);
  else if (Input::GetMouseButtonUp(0)) oldInputPosition = pointer;
}

}  // namespace kw::game
