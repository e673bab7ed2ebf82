/*
 * Activates the linked object when a Player collider enters, then schedules its own object's
 * removal.
 */
#include "game/level/triggers/ActiveObj.h"

namespace kw::game {

void ActiveObj::OnTriggerEnter(Collider& other) {
  Log::Info("player");
  if (!other.gameObject().CompareTag("Player")) return;
  if (LinkedObject) LinkedObject->SetActive(true);
  Object::Destroy(&gameObject(), 0.5f);
}

}  // namespace kw::game
