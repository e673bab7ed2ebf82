#include "content/scenes/SharedAssets.h"

#include <mutex>
#include <thread>

#include "api/engine.h"
#include "content/vehicles/VehicleBuilder.h"

namespace kw::content {

namespace {
struct Job {
  std::mutex mutex;
  std::thread worker;
  bool started = false;
  void Join() {
    std::lock_guard lock(mutex);
    if (worker.joinable()) worker.join();
  }
  ~Job() { Join(); }
};
Job& TheJob() {
  static Job job;
  return job;
}
}  // namespace

void WarmSharedAssets() {
  Job& job = TheJob();
  std::lock_guard lock(job.mutex);
  if (job.started) return;
  job.started = true;
  job.worker = std::thread([] {
    // Each of these is made once per process and thread-safe; a scene that needs one
    // before it is ready waits for it.
    PrepareVehicleMeshes();
    ClipSynth::ReverseBeep();
    ClipSynth::Failed();
    for (int i = 0; i < ClipSynth::kJingleCount; ++i) ClipSynth::ClearedJingle(i);
  });
}

void FinishSharedAssets() { TheJob().Join(); }

}  // namespace kw::content
