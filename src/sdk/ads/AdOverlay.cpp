/*
 * Times an overlay advert: Update adds unscaled time, reports the reward once, then sets the close
 * button and label from the same elapsed time.
 */
#include "sdk/ads/AdOverlay.h"

#include <cmath>

#include "sdk/ads/FullScreenAd.h"

namespace kw::sdk {

using namespace kw::engine;

void AdOverlay::Update() {
  elapsed_ += Time::unscaledDeltaTime;
  // The slack forgives float sums that fall a hair short.
  if (rewardAfter > 0 && !rewardEarned_ && elapsed_ + 1e-4f >= rewardAfter) {
    rewardEarned_ = true;
    if (earned) earned();
  }
  Refresh();
}

void AdOverlay::Refresh() {
  bool closable = elapsed_ + 1e-4f >= closeAfter;
  if (closeButton) closeButton->interactable = closable;
  if (!closeLabel) return;
  if (rewardAfter > 0 && !rewardEarned_)
    closeLabel->text = Format("Reward in {0} s  X", static_cast<int>(std::ceil(rewardAfter - elapsed_)));
  else if (rewardAfter > 0)
    closeLabel->text = "Reward earned  X";
  else if (!closable)
    closeLabel->text = Format("Close in {0} s", static_cast<int>(std::ceil(closeAfter - elapsed_)));
  else
    closeLabel->text = "X";
}

void AdOverlay::Close() {
  // The copy keeps the advert alive through the call even if it clears `ad`.
  if (auto keep = ad) keep->OverlayClosed();
}

void AdOverlay::Click() {
  if (auto keep = ad) keep->OverlayClicked();
}

}  // namespace kw::sdk
