#include "game/level/ghost/LineOffer.h"

#include "game/level/run/LevelAttempts.h"
#include "game/level/run/finishscript.h"

namespace kw::game {

void LineOffer::OnEnable() {
  // The canvas is up while the scene is built, before the run starts and hides it.
  if (!fss || !fss->started()) return;
  if (!counted_) {
    counted_ = true;
    LevelAttempts::Failed(fss->levelIndex());
  }
  bool offered = LevelAttempts::OfferLine(fss->levelIndex());
  if (ShowTheLine) ShowTheLine->SetActive(offered);
  if (onOffer) onOffer(offered);
}

}  // namespace kw::game
