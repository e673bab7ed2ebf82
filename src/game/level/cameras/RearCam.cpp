#include "game/level/cameras/RearCam.h"

namespace kw::game {

// Nothing is counted: leaving one barrier hides the views while another is still inside.
void RearCam::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Barrier")) return;
  if (collisionDetectionCam) collisionDetectionCam->SetActive(true);
  if (TriggerCamera) TriggerCamera->SetActive(true);
}

void RearCam::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Barrier")) return;
  if (collisionDetectionCam) collisionDetectionCam->SetActive(false);
  if (TriggerCamera) TriggerCamera->SetActive(false);
}

}  // namespace kw::game
