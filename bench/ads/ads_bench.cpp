// The ad manager's steady state: every advert loaded, the top banner on screen, the
// per-frame poll reading its four deferred-request keys. Measures a frame's time and
// the heap allocations per steady frame (budget: 0).
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "game/ads/AdsCallerManager.h"
#include "api/engine.h"
#include "sdk/ads/AdsService.h"
#include "support/AllocCounter.h"

namespace {

using namespace kw::engine;
constexpr float kFrame = 1.0f / 60.0f;

void Ads_SteadyFrame(benchmark::State& state) {
  Log::ClearSinks();
  // The prefs get a raw pointer, so the store is declared outside the inner block and outlives the
  // runtime that block destroys.
  auto store = PrefsStore::InMemory();
  Prefs::Use(store.get());
  auto& service = kw::sdk::AdsService::Get();
  // The service is shared by the whole process and the library may call this function several
  // times while it settles the iteration count, so each call starts from a reset.
  service.Reset();
  kw::sdk::AdsSettings settings;
  settings.latency = 0;
  settings.seed = 5;
  service.Configure(settings);
  {
    Runtime runtime;
    runtime.RegisterScene("Menu", 1, [] {
      auto* m = Object::Create("AdsCallerManager")->AddComponent<kw::game::AdsCallerManager>();
      m->Android_BannerAdId = "unit/banner";
      m->Android_SmallBannerAdId = "unit/small";
      m->Android_IntestritialAdId = "unit/interstitial";
      m->Android_RewardedIntestritialAdID = "unit/rewarded";
      m->Android_OpenAdId = "unit/appopen";
    });
    runtime.Boot(1);
    // Warm-up of 120 frames at 1/60 s, two seconds of game time, waiting on the service before
    // each frame.
    for (int i = 0; i < 120; ++i) {
      service.WaitIdle();
      runtime.Frame(kFrame);
    }
    auto* m = kw::game::AdsCallerManager::Instance();
    if (!m || !m->interstitialAd || !m->bannerView || !m->bannerView->visible()) {
      state.SkipWithError("the adverts did not load");
      return;
    }
    // Counting starts after the warm-up, so allocations made while loading stay out of the figure.
    kw::bench::AllocScope allocs;
    for (auto _ : state) runtime.Frame(kFrame);
    // An average: 3 allocations over 1,000 frames show as 0.003, not 0.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs.Count()) / static_cast<double>(state.iterations()));
  }
  service.Reset();
  Prefs::Use(nullptr);
}
BENCHMARK(Ads_SteadyFrame)->Name("Ads/SteadyFrame_AllLoaded")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
