#pragma once
// The local ads service behind MobileAds and the ad formats: settings, the worker that
// stands in for the network, the answers in flight and the top canvas adverts draw on.
// Tests reach it directly to configure it and to wait for answers.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "api/engine.h"
#include "sdk/ads/AdRequest.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/AdsSettings.h"
#include "sdk/ads/AdsWorker.h"
#include "sdk/ads/HouseAds.h"

namespace kw::sdk {

class AdsService {
 public:
  static constexpr int kCanvasSortingOrder = 30000;  // above every game canvas

  static AdsService& Get();

  void Configure(const AdsSettings& settings);
  void Configure(std::string_view text) { Configure(AdsSettings::Parse(text)); }
  const AdsSettings& settings() const { return settings_; }

  // Test controls. WaitIdle returns once every answer due so far has been posted to
  // the main thread (it arrives in the next frame). Reset forgets everything in flight:
  // answers of earlier requests are dropped, settings return to their defaults.
  void WaitIdle();
  void Reset();
  // Headless runs: answer delays count frame time, advanced once a frame.
  void UseFrameClock(bool on) { worker_.UseFrameClock(on); }
  void AdvanceClock(double seconds) { worker_.AdvanceTo(seconds); }
  // While held, answers reaching the main thread are parked until ReleaseHeld.
  void HoldAnswers(bool hold) { hold_ = hold; }
  void ReleaseHeld();
  size_t heldAnswers() const { return held_.size(); }

  struct LoadRecord {
    std::string format;  // "banner", "interstitial", "rewarded_interstitial", "app_open"
    std::string adUnitId;
    AdRequest request;
  };
  const std::vector<LoadRecord>& loads() const { return loads_; }
  int LoadCount(std::string_view format) const;
  bool initialized() const { return initialized_; }

  // ---- used by the formats (main thread)
  using LoadAnswer = std::function<void(const AdError* error, const HouseAd* ad)>;
  void Load(std::string_view format, std::string_view adUnitId, const AdRequest& request, LoadAnswer answer);
  void Initialize(std::function<void(const InitializationStatus&)> completion);
  // Runs `job` on the worker thread (earned rewards).
  void RunOnWorker(std::function<void()> job);
  std::optional<AdError> InjectedShowError() const;
  engine::Object* TopCanvas();
  bool fullScreenShowing() const { return static_cast<bool>(overlay_); }
  void SetOverlay(engine::Object* overlay) { overlay_ = engine::Ref<engine::Object>(overlay); }

  AdsService();  // one per run: reach it through Get

 private:
  void Answer(std::function<void()> onMainThread);
  double Roll();

  AdsSettings settings_;
  std::mt19937 rng_;
  std::atomic<unsigned long> generation_{0};
  std::atomic<bool> initialized_{false};
  bool hold_ = false;
  std::vector<std::function<void()>> held_;
  std::vector<LoadRecord> loads_;
  engine::Ref<engine::Object> canvas_, overlay_;
  AdsWorker worker_;  // last: joined first on destruction
};

}  // namespace kw::sdk
