/*
 * Fails the run when a Player collider enters, by playing the sound and swapping the published
 * canvases.
 */
#include "game/level/triggers/LoadRestart.h"

#include "game/level/run/finishscript.h"

namespace kw::game {

void LoadRestart::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (!fss) return;
  // Only an empty reason is filled, so a run already lost to hits keeps that line.
  if (fss->failReason == FailReason::None) fss->failReason = FailReason::Water;
  if (fss->AudioSrce) {
    fss->AudioSrce->clip = fss->LevelFail;
    if (fss->LevelFail) fss->AudioSrce->Play();
  }
  if (Object* main = finishscript::MainCanvas.Get()) main->SetActive(false);
  if (Object* failed = finishscript::FailedCanvas.Get()) failed->SetActive(true);
}

}  // namespace kw::game
