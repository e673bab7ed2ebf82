#pragma once
// The main menu's controller. For now it carries the reward failure notice the ad
// manager raises directly, with the message line it needs.
#include "platform/engine.h"

namespace kw::game {

class MenuController : public Behaviour {
 public:
  static constexpr float kMessageSeconds = 3.0f;

  Ref<Text> RewardedFailedText;  // the message line

  void RewardedVideoFailed();
  void FialedTextDeactive();

  KW_METHODS(MenuController, {"FialedTextDeactive", &MenuController::FialedTextDeactive})
};

}  // namespace kw::game
