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

  // Headless runs step frames faster than real time: there the delays count frame time
  // instead, fed by AdvanceTo once a frame, so a run answers the same way every time.
  void UseFrameClock(bool on);
  // Sets the frame clock (seconds) and blocks until every job now due has run.
  void AdvanceTo(double seconds);
  // Drops jobs that have not started, and sets the frame clock back to 0.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  double Now() const;  // seconds on the clock in use; call with the lock held
  struct Job {
    double due;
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
  bool frameClock_ = false;
  double frameNow_ = 0;
  Clock::time_point start_ = Clock::now();
  std::thread thread_;
};

}  // namespace kw::sdk
