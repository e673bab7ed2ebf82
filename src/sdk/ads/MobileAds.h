#pragma once
// Entry of the ads service: initialisation and the main-thread executor.
#include <functional>

#include "sdk/ads/AdTypes.h"

namespace kw::sdk {

class MobileAds {
 public:
  // The completion runs on the service's worker thread, not on the main thread.
  static void Initialize(std::function<void(const InitializationStatus&)> completion);
  // Queues `action` to run on the main thread in the next frame (callable from any thread).
  static void RunOnMainThread(std::function<void()> action);
};

}  // namespace kw::sdk
