/*
 * Stores the zone's number on entry; the last zone entered wins, even with a lower number.
 */
#include "game/level/triggers/CheckPointLogic.h"

#include "game/state/PrefKeys.h"

namespace kw::game {

void CheckPointLogic::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Player")) Prefs::SetInt(keys::kCheckpoint, indexno);
}

}  // namespace kw::game
