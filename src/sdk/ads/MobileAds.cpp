/*
 * Forwards start-up to the ads service and posted actions to the engine's main-thread queue,
 * keeping no state itself.
 */
#include "sdk/ads/MobileAds.h"

#include "api/engine.h"
#include "sdk/ads/AdsService.h"

namespace kw::sdk {

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> completion) {
  AdsService::Get().Initialize(std::move(completion));
}

void MobileAds::RunOnMainThread(std::function<void()> action) { engine::MainThread::Post(std::move(action)); }

}  // namespace kw::sdk
