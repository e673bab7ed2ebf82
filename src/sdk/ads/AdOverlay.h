#pragma once
// The behaviour on a full-screen advert's overlay: counts unscaled time (adverts run
// while the game is paused), unlocks the close control and counts down a reward.
#include <functional>
#include <memory>

#include "api/engine.h"

namespace kw::sdk {

class FullScreenAd;

class AdOverlay : public engine::Behaviour {
 public:
  std::shared_ptr<FullScreenAd> ad;  // kept alive while it is on screen
  float closeAfter = 0;
  float rewardAfter = 0;             // 0: no reward
  std::function<void()> earned;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> closeLabel;

  void Update() override;
  void Close();
  void Click();
  bool rewardEarned() const { return rewardEarned_; }

 private:
  void Refresh();
  float elapsed_ = 0;
  bool rewardEarned_ = false;
};

}  // namespace kw::sdk
