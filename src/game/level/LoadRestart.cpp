#include "game/level/LoadRestart.h"

#include "game/level/finishscript.h"

namespace kw::game {

void LoadRestart::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // Layout copies are built before the scene's controller is reachable from them.
  if (!fss) fss = FindObjectOfType<finishscript>();
  if (!fss) return;
  if (fss->AudioSrce) {
    fss->AudioSrce->clip = fss->LevelFail;
    if (fss->LevelFail) fss->AudioSrce->Play();
  }
  if (Object* main = finishscript::MainCanvas.Get()) main->SetActive(false);
  if (Object* failed = finishscript::FailedCanvas.Get()) failed->SetActive(true);
}

}  // namespace kw::game
