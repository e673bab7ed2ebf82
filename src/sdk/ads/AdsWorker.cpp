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
    auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::max(delaySeconds, 0.0)));
    jobs_.push_back({due, seq_++, std::move(job)});
  }
  wake_.notify_all();
}

void AdsWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void AdsWorker::Clear() {
  std::lock_guard lock(mutex_);
  jobs_.clear();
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
    if (it->due > Clock::now()) {
      wake_.wait_until(lock, it->due);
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
