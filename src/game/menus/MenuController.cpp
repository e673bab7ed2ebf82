#include "game/menus/MenuController.h"

namespace kw::game {

void MenuController::RewardedVideoFailed() {
  if (Text* line = RewardedFailedText.Get()) {
    line->gameObject().SetActive(true);
    line->text = "Video Not Available at this time! Try Again Later.";
    line->color = Color{1, 0, 0, 1};
  }
  Invoke("FialedTextDeactive", kMessageSeconds);
}

void MenuController::FialedTextDeactive() {
  if (Text* line = RewardedFailedText.Get()) line->gameObject().SetActive(false);
}

}  // namespace kw::game
