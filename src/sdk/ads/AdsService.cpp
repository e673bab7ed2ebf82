/*
 * Plays an ad network on the local machine. Load settles the outcome at once on the caller's
 * thread, and Answer delays it on the worker and posts it to the main thread, where it runs or is
 * parked while answers are held. Initialize and RunOnWorker call back on the worker thread
 * instead. All of them remember the generation they started in, so work begun before a Reset is
 * dropped when its turn comes.
 */
#include "sdk/ads/AdsService.h"

namespace kw::sdk {

using namespace kw::engine;

// Each run has its own service; it ends (its worker joined) with the run.
AdsService& AdsService::Get() { return PerRun<AdsService>(); }

AdsService::AdsService() { Configure(AdsSettings{}); }

void AdsService::Configure(const AdsSettings& settings) {
  settings_ = settings;
  // Seed 0 draws a fresh seed; another value repeats the same rolls.
  rng_.seed(settings.seed ? settings.seed : std::random_device{}());
}

void AdsService::WaitIdle() { worker_.WaitIdle(); }

void AdsService::Reset() {
  // Raised first so answers already posted to the main thread are dropped; the queue is then
  // emptied and a running job waited for before state is cleared. A worker job must not call this:
  // it would wait for itself.
  ++generation_;
  worker_.Clear();
  worker_.WaitIdle();
  held_.clear();
  loads_.clear();
  hold_ = false;
  initialized_ = false;
  canvas_.Reset();
  overlay_.Reset();
  Configure(AdsSettings{});
}

void AdsService::ReleaseHeld() {
  // Moved out first so an answer that calls Reset cannot empty the list being run; holding itself
  // stays on.
  auto held = std::move(held_);
  held_.clear();
  for (auto& a : held) a();
}

int AdsService::LoadCount(std::string_view format) const {
  int n = 0;
  for (auto& l : loads_) n += l.format == format;
  return n;
}

double AdsService::Roll() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

void AdsService::Answer(std::function<void()> onMainThread) {
  if (settings_.answers == AdsAnswers::Never) return;
  const int times = settings_.answers == AdsAnswers::Twice ? 2 : 1;
  const unsigned long gen = generation_;
  worker_.Submit(settings_.latency, [this, gen, times, onMainThread = std::move(onMainThread)] {
    for (int i = 0; i < times; ++i) {
      MainThread::Post([this, gen, onMainThread] {
        if (gen != generation_) return;  // asked before a reset: nobody waits for it
        if (hold_) held_.push_back(onMainThread);
        else onMainThread();
      });
    }
  });
}

void AdsService::Load(std::string_view format, std::string_view adUnitId, const AdRequest& request,
                      LoadAnswer answer) {
  loads_.push_back({std::string(format), std::string(adUnitId), request});
  std::optional<AdError> error;
  if (Application::internetReachability() == NetworkReachability::NotReachable) {
    error = AdError{AdError::kNetwork, "Network error: the device is not connected to the internet."};
  } else if (adUnitId.empty()) {
    error = AdError{AdError::kInvalidRequest, "Invalid request: the ad unit identifier is empty."};
  } else if (settings_.loadError >= 0) {
    static const char* kTexts[] = {"Internal error (injected).", "Invalid request (injected).",
                                   "Network error (injected).", "No fill."};
    int code = settings_.loadError;
    // An unknown code is kept but gets the internal text: 7 stays 7.
    error = AdError{code, kTexts[code >= 0 && code <= 3 ? code : 0]};
  } else if (Roll() >= settings_.fill) {
    // Rolls lie in [0, 1): fill 1 never lands here, fill 0 always does, and fill 0.8 with a roll
    // of 0.85 does.
    error = AdError{AdError::kNoFill, "No fill."};
  }
  const HouseAd* ad = error ? nullptr : &HouseAds::Pick(request.keywords(), Roll());
  // The error pointer refers to the closure's own copy, so it is valid only during the call.
  Answer([answer = std::move(answer), error, ad] { answer(error ? &*error : nullptr, ad); });
}

void AdsService::Initialize(std::function<void(const InitializationStatus&)> completion) {
  if (settings_.answers == AdsAnswers::Never) return;
  const int times = settings_.answers == AdsAnswers::Twice ? 2 : 1;
  const unsigned long gen = generation_;
  // Completion on the worker thread, as a networked service would call back.
  worker_.Submit(settings_.latency * 0.5, [this, gen, times, completion = std::move(completion)] {
    if (gen != generation_) return;
    initialized_ = true;
    for (int i = 0; i < times; ++i) completion(InitializationStatus{});
  });
}

void AdsService::RunOnWorker(std::function<void()> job) {
  const unsigned long gen = generation_;
  worker_.Submit(0, [this, gen, job = std::move(job)] {
    if (gen == generation_) job();
  });
}

std::optional<AdError> AdsService::InjectedShowError() const {
  if (!settings_.showError) return std::nullopt;
  return AdError{AdError::kInternal, "Internal error: the ad could not be shown (injected)."};
}

Object* AdsService::TopCanvas() {
  if (canvas_) return canvas_.Get();
  Object* o = Object::Create("AdsCanvas");
  auto* c = o->AddComponent<Canvas>();
  c->sortingOrder = kCanvasSortingOrder;
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
  rt->pivot = {0, 0};
  rt->anchorMin = rt->anchorMax = {0, 0};
  Object::DontDestroyOnLoad(o);
  canvas_ = Ref<Object>(o);
  return o;
}

}  // namespace kw::sdk
