/*
 * Loads, shows and reloads the game's banner, interstitial, rewarded and app-open adverts. Start
 * schedules the initialisation of the ads service, whose completion is queued to the main thread
 * and starts the first loads; each load's answer then fills the handle that the show methods use.
 * An advert can be asked for by a direct call or by a 1 in a store entry, which Update turns into
 * a call and clears. Rewarded shows hand their outcome back as a number in the RewardWacthed
 * entry. Callbacks hold a Ref to the manager and test it before use, so an answer that outlives
 * the manager is dropped.
 */
#include "game/ads/AdsCallerManager.h"

#include <atomic>

#include "game/state/Counters.h"
#include "game/state/PersistentInstance.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

using sdk::AdError;
using sdk::AdValue;


namespace {
constexpr int kMainMenuBuildIndex = 1;
constexpr int kSplashBuildIndex = 0;
constexpr int kMaxBannerLoads = 2;  // reloads after a failure while the count stays at or below this
int ActiveBuildIndex() { return SceneManager::GetActiveScene().buildIndex; }

// A service may answer one load twice; only its first answer counts, error or advert.
template <class F>
auto FirstAnswerOnly(F f) {
  // The flag is shared, so copies of the returned callable agree on whether an answer has come. It
  // is a plain bool, so the answers to one load must not arrive concurrently.
  return [f = std::move(f), answered = std::make_shared<bool>(false)](auto&&... args) {
    if (*answered) return;
    *answered = true;
    f(std::forward<decltype(args)>(args)...);
  };
}
}  // namespace

// One call of RewardedAdShow_Menu: its tier, the manager, and the continuation built on
// the first reward callback and reused by later ones.
struct AdsCallerManager::MenuRewardRequest {
  // 0 pays 500 and 1 pays 1000. The paying run then sets it to 2, which matches no tier, so a
  // repeated reward callback pays nothing more.
  int Adcounter = 0;
  Ref<AdsCallerManager> manager;
  std::function<void()> continuation;
};

// Can return null, so callers must test the result. A manager found by the search is registered at
// once, and later calls return it without searching again.
AdsCallerManager* AdsCallerManager::Instance() {
  if (_instance) return _instance.Get();
  if (!EngineRunning()) return nullptr;
  if (auto* found = FindObjectOfType<AdsCallerManager>()) {
    _instance = Ref<AdsCallerManager>(found);
    Object::DontDestroyOnLoad(&found->gameObject());
    return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void AdsCallerManager::Awake() {
  npaValue = Prefs::GetInt(keys::kNpa);
  // The load methods read the active identifiers, and this copy overwrites whatever they held. A
  // unit is therefore configured through its Android_ field.
  BannerAdId = Android_BannerAdId;
  RectangleBannerAdId = Android_RectangleBannerAdId;
  SmallBannerAdId = Android_SmallBannerAdId;
  IntestritialAdId = Android_IntestritialAdId;
  RewardedAdID = Android_RewardedIntestritialAdID;
  OpenAdId = Android_OpenAdId;
  RammmSize = 1024;
  // Every copy clears the hand-back, also one that is about to be discarded.
  Prefs::SetInt(keys::kRewardWacthed, 0);
  KeepFirstInstance(*this, _instance.get());
}

void AdsCallerManager::Start() {
  // A surplus copy must neither reset the banner counters, which all instances share, nor schedule
  // a second initialisation.
  if (_instance.Get() != this) return;
  BannerAdCounter = 0;
  BannerAdCounter_2 = 0;
  SmallBannerAdCounter_3 = 0;
  // Invoke finds the method by name, so the string must match an entry of KW_METHODS in the
  // header. The same holds for RequestInterstitial below.
  Invoke("DelaySett", 0.2f);
}

void AdsCallerManager::Update() {
  if (_instance.Get() != this) return;
  // The banner counters are small states: 0 is idle or failed, 1 is requested but not settled, 2
  // is settled. Writing 2 keeps later frames from showing or hiding the banner again.
  if (BannerAdCounter == 1) {
    if (UseBanner && Reachable()) ShowBanner();
    else if (bannerView) bannerView->Hide();
    BannerAdCounter = 2;
  }
  // The rectangle stays hidden until ShowBanner_2 asks for it. Either this step or the loaded
  // handler settles it, whichever comes first; the other then finds 2 and does nothing.
  if (BannerAdCounter_2 == 1) {
    if (Use2ndBannerBool && RectangleBanner) RectangleBanner->Hide();
    BannerAdCounter_2 = 2;
  }
  // One deferred interstitial per frame, in this order; the others wait.
  for (std::string_view key : {keys::kPauseAdCallDB, keys::kLvlCompleteAdCallDB, keys::kLvlFailedAdCallDB}) {
    if (Prefs::GetInt(key) == 1) {
      ShowInterstitial();
      // Cleared whether or not an advert appeared, so a request that finds none ready is dropped,
      // not retried. With the pause and level-failed entries both at 1, this frame handles the
      // pause and the next one the failure.
      Prefs::SetInt(key, 0);
      break;
    }
  }
  // Tested outside the loop, so a reward request is not held back by an interstitial handled in
  // the same frame.
  if (Prefs::GetInt(keys::kRewardAdCallDB) == 1) {
    RewardedAdShowMultiple();
    Prefs::SetInt(keys::kRewardAdCallDB, 0);
  }
}

void AdsCallerManager::DelaySett() {
  Ref<AdsCallerManager> self(this);
  sdk::MobileAds::Initialize([self](const sdk::InitializationStatus& status) {
    // Worker thread: touch nothing here, only queue.
    sdk::MobileAds::RunOnMainThread([self, status] {
      if (AdsCallerManager* m = self.Get()) m->HandleInitCompleteAction(status);
    });
  });
}

void AdsCallerManager::HandleInitCompleteAction(const sdk::InitializationStatus&) {
  // A service that reports its initialisation twice must not load everything twice.
  if (startUpLoadsDone_) return;
  startUpLoadsDone_ = true;
  // Only the value 0 preloads a rewarded advert. With any other value the first load waits for a
  // call to one of the rewarded show methods.
  if (Prefs::GetInt(keys::kLowerDvc) == 0) RequestAndLoadRewardedInterstitialAd();
  // UseBanner covers all three banners here, so the rectangle needs both switches on.
  if (UseBanner) {
    InitBanner();
    if (Use2ndBannerBool) RequestBanner_2();
    InitSamllBanner();
  }
  RequestInterstitial();
  RequestAndLoadAppOpenAd();
}

// ---------------------------------------------------------------- requests and gates

sdk::AdRequest AdsCallerManager::CreateAdRequest() {
  // 0 tells the adapters that consent is given and adds the keyword; any other value tells them it
  // is not and leaves the keyword out. Adapter consent is set by static calls, not on the builder,
  // so it is refreshed here before each load goes out.
  const int npa = Prefs::GetInt(keys::kNpa);
  sdk::AdRequest::Builder builder;
  if (npa != 0) {
    sdk::MediationAdapter::SetConsent("gdpr.consent", false);
    sdk::MediationAdapter::SetConsent("privacy.consent", false);
  } else {
    sdk::MediationAdapter::SetConsent("gdpr.consent", true);
    sdk::MediationAdapter::SetConsent("privacy.consent", true);
    builder.AddKeyword("game");
  }
  builder.AddExtra("npa", ToText(npaValue));
  return builder.Build();
}

void AdsCallerManager::PrintStatus(std::string_view message) { Log::Info(message); }

void AdsCallerManager::PaidLine(std::string_view sentence, const AdValue& value) {
  PrintStatus(Format("{0} (currency: {1}, value: {2}", sentence, value.currencyCode, value.value));
}

bool AdsCallerManager::ServicesAllowed() const { return Prefs::GetInt(keys::kPServicesDB) == 0; }
bool AdsCallerManager::Reachable() const {
  return Application::internetReachability() != NetworkReachability::NotReachable;
}
// 0 and 2 count as capable and any other value, such as 1, as low-end. Both rewarded show methods
// skip the show on a low-end device.
bool AdsCallerManager::LowEndDevice() const {
  int v = Prefs::GetInt(keys::kLowerDvc);
  return v != 0 && v != 2;
}
// Both sides must be large enough: 1280 by 720 passes, while 720 by 1280 fails because its width
// is under 800.
bool AdsCallerManager::BigEnoughForRectangle() const { return Screen::width() >= 800 && Screen::height() >= 480; }

// ---------------------------------------------------------------- banners

void AdsCallerManager::InitBanner() {
  // Leaving before the counter is touched keeps an existing banner and its state as they were.
  if (!ServicesAllowed() || !Reachable()) return;
  // Asks Update to show or hide the banner on its next pass, which does not wait for the load to
  // answer.
  BannerAdCounter = 1;
  // The old view has to go before its handle is overwritten, because nothing here could hide or
  // destroy it afterwards.
  if (bannerView) bannerView->Destroy();
  bannerView = sdk::BannerView::Create(BannerAdId, sdk::AdSize::Banner(), sdk::AdPosition::TopLeft);
  Ref<AdsCallerManager> self(this);
  bannerView->OnBannerAdLoaded = [self] {
    if (self) self->PrintStatus("Banner ad loaded.");
  };
  bannerView->OnBannerAdLoadFailed = [self](const AdError& error) {
    AdsCallerManager* m = self.Get();
    if (!m) return;
    m->PrintStatus("Banner ad failed to load with error: " + error.GetMessage());
    BannerAdCounter = 0;
    // The count rises before the test: failures 1 and 2 each start another load, and the third
    // makes it 3 and stops. A successful load does not reset it.
    if (++m->Bannercounter_1 <= kMaxBannerLoads) m->InitBanner();
  };
  // The load starts after the handlers are attached, so that no answer can be missed.
  bannerView->LoadAd(CreateAdRequest());
}

void AdsCallerManager::RequestBanner_2() {
  if (!Use2ndBannerBool || !ServicesAllowed() || !Reachable()) return;
  // Raised before the size test, so on a small screen Update still moves the counter on to 2
  // although no view is created.
  BannerAdCounter_2 = 1;
  if (!BigEnoughForRectangle()) return;
  if (RectangleBanner) RectangleBanner->Destroy();
  RectangleBanner = sdk::BannerView::Create(RectangleBannerAdId, sdk::AdSize::MediumRectangle(),
                                            sdk::AdPosition::BottomLeft);
  Ref<AdsCallerManager> self(this);
  RectangleBanner->OnBannerAdLoaded = [self] {
    AdsCallerManager* m = self.Get();
    if (!m || BannerAdCounter_2 != 1) return;
    if (m->Use2ndBannerBool && m->RectangleBanner) m->RectangleBanner->Hide();
    BannerAdCounter_2 = 2;
  };
  RectangleBanner->OnBannerAdLoadFailed = [self](const AdError&) {
    AdsCallerManager* m = self.Get();
    if (!m) return;
    BannerAdCounter_2 = 0;
    if (++m->Bannercounter_2 <= kMaxBannerLoads) m->RequestBanner_2();
  };
  RectangleBanner->LoadAd(CreateAdRequest());
}

void AdsCallerManager::InitSamllBanner() {
  if (!ServicesAllowed() || !Reachable()) return;
  // Update has no step for this banner. The counter stays at 1 until the load answers, and the
  // loaded handler then hides the view until ShowSmallBanner is called.
  SmallBannerAdCounter_3 = 1;
  if (SmallBanner) SmallBanner->Destroy();
  SmallBanner = sdk::BannerView::Create(SmallBannerAdId, sdk::AdSize::Banner(), sdk::AdPosition::Top);
  Ref<AdsCallerManager> self(this);
  SmallBanner->OnBannerAdLoaded = [self] {
    AdsCallerManager* m = self.Get();
    if (!m || SmallBannerAdCounter_3 != 1) return;
    if (m->UseBanner && m->SmallBanner) m->SmallBanner->Hide();
    SmallBannerAdCounter_3 = 2;
  };
  SmallBanner->OnBannerAdLoadFailed = [self](const AdError&) {
    AdsCallerManager* m = self.Get();
    if (!m) return;
    SmallBannerAdCounter_3 = 0;
    if (++m->Bannercounter_3 <= kMaxBannerLoads) m->InitSamllBanner();
  };
  SmallBanner->LoadAd(CreateAdRequest());
}

void AdsCallerManager::ShowBanner() {
  if (!ServicesAllowed() || !Reachable()) return;
  if (bannerView) bannerView->Show();
}
// Hiding does not ask for the services or the connection, so a visible banner can still be removed
// after either is gone.
void AdsCallerManager::HideBanner() {
  if (bannerView) bannerView->Hide();
}
void AdsCallerManager::ShowBanner_2() {
  if (!ServicesAllowed() || !Reachable() || !Use2ndBannerBool || !BigEnoughForRectangle()) return;
  if (RectangleBanner) RectangleBanner->Show();
}
void AdsCallerManager::HideBanner_2() {
  if (Use2ndBannerBool && RectangleBanner) RectangleBanner->Hide();
}
void AdsCallerManager::ShowSmallBanner() {
  if (!ServicesAllowed() || !Reachable()) return;
  if (SmallBanner) SmallBanner->Show();
}
void AdsCallerManager::HideSamllBanner() {
  if (SmallBanner) SmallBanner->Hide();
}

// ---------------------------------------------------------------- interstitial

bool AdsCallerManager::ShowInterstitial() {
  // False means nothing was ready. The load started here serves a later call, not this one.
  if (!interstitialAd || !interstitialAd->CanShowAd()) {
    RequestInterstitial();
    return false;
  }
  interstitialAd->Show();
  // An interstitial can be shown only once, so the next one is requested five seconds after this
  // show.
  Invoke("RequestInterstitial", 5.0f);
  return true;
}

// These three entry points share one path and drop its result, so their callers cannot tell
// whether an advert appeared.
void AdsCallerManager::PauseAdCall() { ShowInterstitial(); }
void AdsCallerManager::LevelCompleteAdCall() { ShowInterstitial(); }
void AdsCallerManager::LevelFailedAdCall() { ShowInterstitial(); }

void AdsCallerManager::RequestInterstitial() {
  // The gates come before the discard, so an advert already loaded survives a request made while
  // offline.
  if (!ServicesAllowed() || !Reachable()) return;
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  Ref<AdsCallerManager> self(this);
  sdk::InterstitialAd::Load(IntestritialAdId, CreateAdRequest(),
                            FirstAnswerOnly([self](std::shared_ptr<sdk::InterstitialAd> ad, const sdk::LoadAdError* error) {
                              if (AdsCallerManager* m = self.Get()) m->OnInterstitialLoaded(std::move(ad), error);
                            }));
}

void AdsCallerManager::OnInterstitialLoaded(std::shared_ptr<sdk::InterstitialAd> ad, const sdk::LoadAdError* error) {
  if (error) {
    PrintStatus("Interstitial ad failed to load with error: " + error->GetMessage());
    return;
  }
  if (!ad) {
    PrintStatus("Interstitial ad failed to load.");
    Prefs::SetInt(keys::kAdScreenShow, 0);
    return;
  }
  // Written when an advert arrives, not when it is shown.
  Prefs::SetInt(keys::kAdScreenShow, 1);
  PrintStatus("Interstitial ad loaded.");
  if (interstitialAd) interstitialAd->Destroy();  // an older load answered late
  interstitialAd = ad;
  Ref<AdsCallerManager> self(this);
  // Each handler made here owns its text and its Ref, so it stays valid after this method has
  // returned.
  auto log = [self](std::string line) {
    return [self, line] {
      if (self) self->PrintStatus(line);
    };
  };
  ad->OnAdFullScreenContentOpened = log("Interstitial ad opening.");
  ad->OnAdFullScreenContentClosed = log("Interstitial ad closed.");
  ad->OnAdImpressionRecorded = log("Interstitial ad recorded an impression.");
  ad->OnAdClicked = log("Interstitial ad recorded a click.");
  ad->OnAdFullScreenContentFailed = [self](const AdError& e) {
    if (self) self->PrintStatus("Interstitial ad failed to show with error: " + e.GetMessage());
  };
  ad->OnAdPaid = [self](const AdValue& v) {
    if (self) self->PaidLine("Interstitial ad received a paid event.", v);
  };
}

// ---------------------------------------------------------------- rewarded interstitial

void AdsCallerManager::RequestAndLoadRewardedInterstitialAd() {
  // The current advert is not discarded here. It stays usable until OnRewardedLoaded replaces it,
  // so a failed load costs nothing.
  if (!ServicesAllowed() || !Reachable()) return;
  Ref<AdsCallerManager> self(this);
  sdk::RewardedInterstitialAd::Load(
      RewardedAdID, CreateAdRequest(),
      FirstAnswerOnly([self](std::shared_ptr<sdk::RewardedInterstitialAd> ad, const sdk::LoadAdError* error) {
        if (AdsCallerManager* m = self.Get()) m->OnRewardedLoaded(std::move(ad), error);
      }));
}

void AdsCallerManager::OnRewardedLoaded(std::shared_ptr<sdk::RewardedInterstitialAd> ad,
                                        const sdk::LoadAdError* error) {
  if (error) {
    PrintStatus("Rewarded interstitial ad failed to load with error: " + error->GetMessage());
    return;
  }
  if (!ad) {
    PrintStatus("Rewarded interstitial ad failed to load.");
    return;
  }
  PrintStatus("Rewarded interstitial ad loaded.");
  rewardedInterstitialAd = ad;
  Ref<AdsCallerManager> self(this);
  auto log = [self](std::string line) {
    return [self, line] {
      if (self) self->PrintStatus(line);
    };
  };
  ad->OnAdFullScreenContentOpened = log("Rewarded interstitial ad opening.");
  ad->OnAdFullScreenContentClosed = [self] {
    if (AdsCallerManager* m = self.Get()) {
      m->PrintStatus("Rewarded interstitial ad closed.");
      // An advert closed without earning its reward is used up as well, so the next load cannot
      // depend on the reward callback alone.
      m->RequestAndLoadRewardedInterstitialAd();
    }
  };
  ad->OnAdImpressionRecorded = log("Rewarded interstitial ad recorded an impression.");
  ad->OnAdClicked = log("Rewarded interstitial ad recorded a click.");
  ad->OnAdFullScreenContentFailed = [self](const AdError& e) {
    if (self) self->PrintStatus("Rewarded interstitial ad failed to show with error: " + e.GetMessage());
  };
  ad->OnAdPaid = [self](const AdValue& v) {
    if (self) self->PaidLine("Rewarded interstitial ad received a paid event.", v);
  };
}

void AdsCallerManager::RewardedAdShowMultiple() {
  // On this path RewardWacthed becomes 1 once a reward is earned and 2 when no advert plays. A
  // low-end device in the main menu leaves the entry unchanged.
  if (LowEndDevice()) {
    if (ActiveBuildIndex() != kMainMenuBuildIndex) Prefs::SetInt(keys::kRewardWacthed, 2);
    RequestAndLoadRewardedInterstitialAd();
    return;
  }
  if (!ServicesAllowed()) return;
  // An advert already shown cannot play again; asking anyway would leave the screen
  // waiting for an answer that never comes, so it counts as no advert.
  if (Reachable() && rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd()) {
    Ref<AdsCallerManager> self(this);
    // The service may report one reward more than once; one show pays once.
    auto paid = std::make_shared<std::atomic<bool>>(false);
    rewardedInterstitialAd->Show([self, paid](const sdk::Reward&) {
      // exchange returns the previous value: the first report sees false and goes on, later ones
      // see true and stop, whichever threads they arrive on.
      if (paid->exchange(true)) return;
      sdk::MobileAds::RunOnMainThread([self] {
        if (AdsCallerManager* m = self.Get()) m->OnRewardEarned();
      });
    });
    return;
  }
  // Being offline, having no advert loaded and holding a spent one all end here.
  Prefs::SetInt(keys::kRewardWacthed, 2);
  RequestAndLoadRewardedInterstitialAd();
  // Only the splash has a notice to raise. The 2 is already stored when the hook runs, and the
  // hook may be unset.
  if (ActiveBuildIndex() == kSplashBuildIndex)
    if (rewardedVideoFailed) rewardedVideoFailed();
}

void AdsCallerManager::OnRewardEarned() {
  Prefs::SetInt(keys::kRewardWacthed, 1);
  RequestAndLoadRewardedInterstitialAd();
}

void AdsCallerManager::RewardedAdShow_Menu(int Adcounter) {
  // The menu has its own hand-back numbers: 1 for tier 0 paid, 2 for tier 1 paid and 3 for no
  // advert. A 2 therefore means paid here, but no advert played in RewardedAdShowMultiple. The
  // request is shared because the reward callback runs after this method has returned.
  auto request = std::make_shared<MenuRewardRequest>();
  request->Adcounter = Adcounter;
  request->manager = Ref<AdsCallerManager>(this);
  if (!LowEndDevice()) {
    if (!ServicesAllowed()) return;
    if (Reachable() && rewardedInterstitialAd && rewardedInterstitialAd->CanShowAd()) {
      rewardedInterstitialAd->Show([request](const sdk::Reward&) {
        // Worker thread; callbacks of one show come one after another.
        if (!request->continuation) {
          // Raw: the request owns its continuation; each queued run keeps the request alive.
          MenuRewardRequest* r = request.get();
          // Capturing the shared pointer instead would make the request keep itself alive through
          // its own continuation.
          request->continuation = [r] {
            AdsCallerManager* m = r->manager.Get();
            if (!m) return;
            // The scene is tested when the reward is handled, not when the advert was requested.
            // Outside the main menu no cash is added, but the next load still starts.
            if (ActiveBuildIndex() == kMainMenuBuildIndex) {
              if (r->Adcounter == 0) {
                PrefsTransaction grant;
                // A balance of 1200 becomes 1700, and one near the integer limit stops there
                // instead of wrapping to a negative amount.
                grant.SetInt(keys::kCashDB, SaturatingAdd(grant.GetInt(keys::kCashDB), 500));
                grant.SetInt(keys::kRewardWacthed, 1);
                r->Adcounter = 2;
              } else if (r->Adcounter == 1) {
                PrefsTransaction grant;
                grant.SetInt(keys::kCashDB, SaturatingAdd(grant.GetInt(keys::kCashDB), 1000));
                grant.SetInt(keys::kRewardWacthed, 2);
                r->Adcounter = 2;
              }
            }
            m->RequestAndLoadRewardedInterstitialAd();
          };
        }
        sdk::MobileAds::RunOnMainThread([request, run = request->continuation] { run(); });
      });
      return;
    }
  }
  // Reached by low-end devices and when no advert can play. The load applies its own gates, so it
  // does nothing while the services are off or the connection is down.
  if (ActiveBuildIndex() == kMainMenuBuildIndex) Prefs::SetInt(keys::kRewardWacthed, 3);
  RequestAndLoadRewardedInterstitialAd();
}

// ---------------------------------------------------------------- app-open advert

void AdsCallerManager::RequestAndLoadAppOpenAd() {
  // The old advert goes before the new one is requested, so none is available until the load
  // answers.
  if (appOpenAd) {
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
  Ref<AdsCallerManager> self(this);
  sdk::AppOpenAd::Load(OpenAdId, sdk::ScreenOrientation::LandscapeLeft, CreateAdRequest(),
                       FirstAnswerOnly([self](std::shared_ptr<sdk::AppOpenAd> ad, const sdk::LoadAdError* error) {
                         if (AdsCallerManager* m = self.Get()) m->OnAppOpenLoaded(std::move(ad), error);
                       }));
}

void AdsCallerManager::OnAppOpenLoaded(std::shared_ptr<sdk::AppOpenAd> ad, const sdk::LoadAdError* error) {
  if (error) {
    PrintStatus("App open ad failed to load with error: " + error->GetMessage());
    return;
  }
  if (!ad) {
    PrintStatus("App open ad failed to load.");
    return;
  }
  PrintStatus("App Open ad loaded. Please background the app and return.");
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd = ad;
  // Counted from the moment the advert arrives. With the default four hours, one loaded at 10:00
  // is usable until just before 14:00.
  appOpenExpireTime = localNow() + APPOPEN_TIMEOUT;
  Ref<AdsCallerManager> self(this);
  ad->OnAdFullScreenContentOpened = [self] {
    if (AdsCallerManager* m = self.Get()) {
      m->PrintStatus("App open ad opened.");
      // While this is set, ShowAppOpenAd returns early, so it cannot reach its reload branch and
      // destroy the advert on screen.
      m->isShowingAppOpenAd = true;
    }
  };
  ad->OnAdFullScreenContentClosed = [self] {
    if (AdsCallerManager* m = self.Get()) {
      m->PrintStatus("App open ad closed.");
      m->isShowingAppOpenAd = false;
    }
  };
  ad->OnAdImpressionRecorded = [self] {
    if (self) self->PrintStatus("App open ad recorded an impression.");
  };
  ad->OnAdClicked = [self] {
    if (self) self->PrintStatus("App open ad recorded a click.");
  };
  ad->OnAdFullScreenContentFailed = [self](const AdError& e) {
    if (self) self->PrintStatus("App open ad failed to show with error: " + e.GetMessage());
  };
  ad->OnAdPaid = [self](const AdValue& v) {
    if (self) self->PaidLine("App open ad received a paid event.", v);
  };
}

bool AdsCallerManager::IsAppOpenAdAvailable() {
  // The order matters: the handle is tested before it is called, and the expiry time before it is
  // read.
  return appOpenAd && appOpenAd->CanShowAd() && appOpenExpireTime && localNow() < *appOpenExpireTime;
}

void AdsCallerManager::ShowAppOpenAd() {
  if (isShowingAppOpenAd) return;
  // With nothing usable ready, this call shows no advert and only prepares one for a later call.
  if (IsAppOpenAdAvailable()) appOpenAd->Show();
  else RequestAndLoadAppOpenAd();
}

void AdsCallerManager::DestroyAppOpenAd() {
  if (!appOpenAd) return;
  appOpenAd->Destroy();
  // The expiry time is left as it is, since an empty handle already makes IsAppOpenAdAvailable
  // false.
  appOpenAd.reset();
}

}  // namespace kw::game
