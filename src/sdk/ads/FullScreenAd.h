#pragma once
// What the three full-screen formats share: the event handlers, showing once as an
// overlay above the game, and destruction. Handlers run on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "api/engine.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/HouseAds.h"

namespace kw::sdk {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd();
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
  std::function<void(const AdValue&)> OnAdPaid;

  // Loaded, not shown yet and not destroyed.
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  // Closes the overlay if it is up (without the closed event) and frees the advert.
  void Destroy();
  bool destroyed() const { return destroyed_; }
  bool showing() const { return static_cast<bool>(overlay_); }
  const std::string& adUnitId() const { return adUnitId_; }
  const HouseAd& content() const { return content_; }

 protected:
  FullScreenAd(std::string adUnitId, const HouseAd& content) : adUnitId_(std::move(adUnitId)), content_(content) {}
  // Shows the overlay: closable after `closeAfter` s; with `rewardAfter` > 0 the reward
  // is earned once the overlay has stayed that long, then `earned` runs.
  void ShowOverlay(const char* label, float closeAfter, float rewardAfter, std::function<void()> earned);

 private:
  friend class AdOverlay;
  void OverlayClosed();
  void OverlayClicked();
  void Fire(const std::function<void()>& handler);

  std::string adUnitId_;
  HouseAd content_;
  bool shown_ = false;
  bool destroyed_ = false;
  engine::Ref<engine::Object> overlay_;
};

}  // namespace kw::sdk
