#pragma once
// The ads service's background thread: it stands in for the network. Jobs run on it
// after their delay; whatever must reach the game goes on through engine::MainThread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kw::sdk {

class AdsWorker {
 public:
  AdsWorker();
  ~AdsWorker();  // drops queued jobs and joins the thread
  AdsWorker(const AdsWorker&) = delete;
  AdsWorker& operator=(const AdsWorker&) = delete;

  void Submit(double delaySeconds, std::function<void()> job);
  // Blocks until every job submitted so far has run (delays included).
  void WaitIdle();
  // Drops jobs that have not started.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  struct Job {
    Clock::time_point due;
    unsigned long seq;
    std::function<void()> run;
  };
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::vector<Job> jobs_;
  unsigned long seq_ = 0;
  bool running_ = false;  // a job is executing
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace kw::sdk
