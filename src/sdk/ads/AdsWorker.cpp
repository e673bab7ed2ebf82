#include "sdk/ads/AdsWorker.h"

#include <algorithm>

namespace kw::sdk {

AdsWorker::AdsWorker() : thread_([this] { Loop(); }) {}

AdsWorker::~AdsWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void AdsWorker::Submit(double delaySeconds, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({Now() + std::max(delaySeconds, 0.0), seq_++, std::move(job)});
  }
  wake_.notify_all();
}

double AdsWorker::Now() const {
  if (frameClock_) return frameNow_;
  return std::chrono::duration<double>(Clock::now() - start_).count();
}

void AdsWorker::UseFrameClock(bool on) {
  {
    std::lock_guard lock(mutex_);
    if (on == frameClock_) return;
    // Jobs in flight keep their remaining delay on the new clock.
    double before = Now();
    frameClock_ = on;
    double after = Now();
    for (auto& j : jobs_) j.due += after - before;
  }
  wake_.notify_all();
}

void AdsWorker::AdvanceTo(double seconds) {
  std::unique_lock lock(mutex_);
  if (!frameClock_) return;
  frameNow_ = std::max(frameNow_, seconds);
  auto settled = [this] {
    return !running_ && std::none_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= frameNow_; });
  };
  // Most frames nothing falls due: no round trip to the worker thread then.
  if (settled()) return;
  wake_.notify_all();
  idle_.wait(lock, settled);
}

void AdsWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void AdsWorker::Clear() {
  std::lock_guard lock(mutex_);
  jobs_.clear();
  frameNow_ = 0;  // a new run's frame time starts again at 0
  if (!running_) idle_.notify_all();
}

void AdsWorker::Loop() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (jobs_.empty()) {
      idle_.notify_all();
      wake_.wait(lock);
      continue;
    }
    // Earliest due first; equal due times in submission order.
    auto it = std::min_element(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (it->due > Now()) {
      if (frameClock_) {
        idle_.notify_all();  // AdvanceTo waits for "nothing due"
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, start_ + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(it->due)));
      }
      continue;
    }
    Job job = std::move(*it);
    jobs_.erase(it);
    running_ = true;
    lock.unlock();
    job.run();
    lock.lock();
    running_ = false;
  }
  idle_.notify_all();
}

}  // namespace kw::sdk
