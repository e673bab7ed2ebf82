#pragma once
// The one component that serves adverts. It lives for the whole run (the first instance
// stays, later copies destroy themselves), initialises the ads service 0.2 s after it
// first becomes active, owns every advert handle, applies the serving gates and, every
// frame, settles the top banner and acts on deferred requests found in the store.
// Main thread only; service callbacks from other threads are queued to it first.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/ads_sdk.h"
#include "api/engine.h"

namespace kw::game {

class AdsCallerManager;
// What the ad manager keeps for the run, beyond any one instance.
struct AdsCallerShared {
  Ref<AdsCallerManager> instance;
  int BannerAdCounter = 0, BannerAdCounter_2 = 0, SmallBannerAdCounter_3 = 0;
};

class AdsCallerManager : public Behaviour {
 public:
  using LocalClock = std::chrono::system_clock;

  static inline PerRunField<&AdsCallerShared::instance> _instance;
  // The registered manager; else the first one found in the loaded scenes, registered
  // and kept; else none, and the caller's ad call is dropped.
  static AdsCallerManager* Instance();

  // Unit identifiers (settings) and the active set copied from them at creation.
  std::string Android_BannerAdId, Android_RectangleBannerAdId, Android_SmallBannerAdId,
      Android_IntestritialAdId, Android_RewardedIntestritialAdID, Android_OpenAdId;
  std::string BannerAdId, RectangleBannerAdId, SmallBannerAdId, IntestritialAdId, RewardedAdID, OpenAdId;
  bool UseBanner = true;
  bool Use2ndBannerBool = false;
  int npaValue = 0;
  int RammmSize = 1024;  // kept for the scene data; nothing reads it

  // Told when the splash's rewarded video could not be shown. The screen that shows the
  // notice sets it (menus call into the ad manager, never the other way round).
  std::function<void()> rewardedVideoFailed;

  std::shared_ptr<sdk::BannerView> bannerView, RectangleBanner, SmallBanner;
  static inline PerRunField<&AdsCallerShared::BannerAdCounter> BannerAdCounter;
  static inline PerRunField<&AdsCallerShared::BannerAdCounter_2> BannerAdCounter_2;
  static inline PerRunField<&AdsCallerShared::SmallBannerAdCounter_3> SmallBannerAdCounter_3;
  int Bannercounter_1 = 0, Bannercounter_2 = 0, Bannercounter_3 = 0;

  std::shared_ptr<sdk::InterstitialAd> interstitialAd;
  std::shared_ptr<sdk::RewardedInterstitialAd> rewardedInterstitialAd;

  std::shared_ptr<sdk::AppOpenAd> appOpenAd;
  std::chrono::seconds APPOPEN_TIMEOUT = std::chrono::hours(4);
  std::optional<LocalClock::time_point> appOpenExpireTime;
  bool isShowingAppOpenAd = false;
  // The device's local time; tests replace it.
  std::function<LocalClock::time_point()> localNow = [] { return LocalClock::now(); };

  AdsCallerManager() = default;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Start-up.
  void DelaySett();
  // Runs the start-up loads. Main thread: DelaySett's completion only queues it here from
  // the service's thread, so nothing of the manager is touched off the main thread.
  void HandleInitCompleteAction(const sdk::InitializationStatus& status);
  sdk::AdRequest CreateAdRequest();
  void PrintStatus(std::string_view message);

  // Banners.
  void InitBanner();
  void RequestBanner_2();
  void InitSamllBanner();
  void ShowBanner();
  void HideBanner();
  void ShowBanner_2();
  void HideBanner_2();
  void ShowSmallBanner();
  void HideSamllBanner();

  // Full-screen adverts.
  bool ShowInterstitial();
  void PauseAdCall();
  void LevelCompleteAdCall();
  void LevelFailedAdCall();
  void RequestInterstitial();
  void RequestAndLoadRewardedInterstitialAd();
  void RewardedAdShowMultiple();
  void RewardedAdShow_Menu(int Adcounter);

  // App-open advert.
  void RequestAndLoadAppOpenAd();
  bool IsAppOpenAdAvailable();
  void ShowAppOpenAd();
  void DestroyAppOpenAd();

  KW_METHODS(AdsCallerManager, {"DelaySett", &AdsCallerManager::DelaySett},
             {"RequestInterstitial", &AdsCallerManager::RequestInterstitial})

 private:
  struct MenuRewardRequest;
  bool startUpLoadsDone_ = false;
  bool ServicesAllowed() const;
  bool Reachable() const;
  bool LowEndDevice() const;
  bool BigEnoughForRectangle() const;
  void PaidLine(std::string_view sentence, const sdk::AdValue& value);
  void OnInterstitialLoaded(std::shared_ptr<sdk::InterstitialAd> ad, const sdk::LoadAdError* error);
  void OnRewardedLoaded(std::shared_ptr<sdk::RewardedInterstitialAd> ad, const sdk::LoadAdError* error);
  void OnAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad, const sdk::LoadAdError* error);
  void OnRewardEarned();
};

}  // namespace kw::game
