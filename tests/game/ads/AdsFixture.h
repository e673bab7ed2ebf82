#pragma once
// The ad manager on the local ads service, stepped by hand: before every frame the
// service's worker finishes what it was given, so each answer arrives in the next frame.
#include <functional>
#include <string>

#include "game/ads/AdsCallerManager.h"
#include "game/menus/MenuController.h"
#include "api/ads_sdk.h"
#include "sdk/ads/AdsService.h"
#include "support/EngineFixture.h"

namespace kw::test {

class AdsFixture : public EngineFixture {
 public:
  AdsFixture() {
    ResetDevice();
    sdk::AdsService::Get().Reset();
    sdk::MediationAdapter::ClearConsent();
    Configure([](sdk::AdsSettings&) {});
    engine::SceneManager::Register("Splash", 0, [] {});
    engine::SceneManager::Register("MainMenu", 1, [this] {
      auto* o = engine::Object::Create("MenuController");
      menu = o->AddComponent<game::MenuController>();
      menu->SetEnabled(false);  // its frame hook would take the hand-backs these tests read
      auto* line = engine::Object::Create("RewardedFailedText");
      menu->RewardedFailedText = line->AddComponent<engine::Text>();
      line->SetActive(false);
    });
    engine::SceneManager::Register("levelSelect", 2, [] {});
  }
  ~AdsFixture() override {
    sdk::AdsService::Get().Reset();
    ResetDevice();
  }

  static void ResetDevice() {
    auto& d = engine::Device::Headless();
    d.reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    d.width = 1920;
    d.height = 1080;
    d.openedUrls.clear();
  }
  // Fast, repeatable answers; `change` adjusts them.
  void Configure(const std::function<void(sdk::AdsSettings&)>& change) {
    sdk::AdsSettings s;
    s.latency = 0;
    s.seed = 11;
    change(s);
    sdk::AdsService::Get().Configure(s);
  }
  sdk::AdsService& service() { return sdk::AdsService::Get(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      service().WaitIdle();
      Frame();
    }
  }
  void StepTime(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.999f)); }

  game::AdsCallerManager* MakeManager(bool useBanner = true, bool second = false) {
    engine::Runtime::BuildScope scope;  // wakes once the fields are set, as in a scene
    auto* o = engine::Object::Create("AdsCallerManager");
    auto* m = o->AddComponent<game::AdsCallerManager>();
    m->Android_BannerAdId = "unit/banner";
    m->Android_RectangleBannerAdId = "unit/rectangle";
    m->Android_SmallBannerAdId = "unit/small";
    m->Android_IntestritialAdId = "unit/interstitial";
    m->Android_RewardedIntestritialAdID = "unit/rewarded";
    m->Android_OpenAdId = "unit/appopen";
    m->UseBanner = useBanner;
    m->Use2ndBannerBool = second;
    return m;
  }
  // Creation, first activation, the 0.2 s delay, initialisation and the loads.
  game::AdsCallerManager* StartedManager(bool useBanner = true, bool second = false) {
    auto* m = MakeManager(useBanner, second);
    StepTime(0.5f);
    return m;
  }
  int Loads(const std::string& unit) const {
    int n = 0;
    for (auto& l : sdk::AdsService::Get().loads()) n += l.adUnitId == unit;
    return n;
  }
  int Lines(std::string_view fragment) { return log().Count(fragment); }
  bool PressObject(std::string_view name) {
    engine::Object* o = engine::Object::Find(name);
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b || !b->interactable) return false;
    b->Press();
    return true;
  }

  game::MenuController* menu = nullptr;
};

}  // namespace kw::test
