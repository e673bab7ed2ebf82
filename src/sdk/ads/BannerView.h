#pragma once
// A banner drawn on the ads canvas at its size and screen position. Created visible;
// Hide keeps it off screen until Show, also across a load that arrives later.
#include <functional>
#include <memory>
#include <string>

#include "api/engine.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/HouseAds.h"

namespace kw::sdk {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
  // A banner's size on the canvas of the current screen.
  static engine::Vector2 SizeInCanvasUnits(AdSize size);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // Events, on the main thread.
  std::function<void()> OnBannerAdLoaded;
  std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdValue&)> OnAdPaid;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  bool loaded() const { return loaded_; }
  bool hidden() const { return hidden_; }
  bool destroyed() const { return destroyed_; }
  bool visible() const;  // drawn on screen now
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  const std::string& adUnitId() const { return adUnitId_; }
  engine::Object* view() const { return view_.Get(); }

  BannerView(std::string adUnitId, AdSize size, AdPosition position)
      : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

 private:
  void Loaded(const HouseAd& ad);
  void Refresh();
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false, hidden_ = false, destroyed_ = false, impression_ = false;
  unsigned long loadSeq_ = 0;  // only the answer to the latest load counts, once
  unsigned long answeredSeq_ = 0;
  HouseAd content_{};
  engine::Ref<engine::Object> view_;
};

}  // namespace kw::sdk
