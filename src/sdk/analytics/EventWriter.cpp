#include "sdk/analytics/EventWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "api/engine/core.h"

namespace kw::sdk {

using engine::Log;

EventWriter::EventWriter(Options options) : options_(std::move(options)) {
  if (options_.capacity == 0) options_.capacity = 1;
  ring_.resize(options_.capacity);
  fd_ = ::open(options_.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    Log::Error("Analytics SDK: cannot open {0}: {1}; events are not stored", options_.path.string(),
               std::strerror(errno));
  } else {
    // Mend a torn last line left by a killed process.
    off_t size = ::lseek(fd_, 0, SEEK_END);
    char last = '\n';
    if (size > 0) {
      int rd = ::open(options_.path.c_str(), O_RDONLY | O_CLOEXEC);
      if (rd >= 0) {
        if (::pread(rd, &last, 1, size - 1) != 1) last = '\n';
        ::close(rd);
      }
    }
    if (last != '\n') WriteAll("\n");
  }
  thread_ = std::thread([this] { Run(); });
}

EventWriter::~EventWriter() { Close(); }

void EventWriter::Push(AnalyticsEvent event) {
  bool notify = false, overflowed = false;
  {
    std::lock_guard lock(mutex_);
    if (stop_) {
      ++stats_.lost;
      return;
    }
    ++stats_.pushed;
    if (count_ == ring_.size()) {
      head_ = (head_ + 1) % ring_.size();  // the oldest slot is overwritten below
      --count_;
      ++stats_.dropped;
      if (!overflowLogged_) overflowLogged_ = overflowed = true;
    }
    ring_[(head_ + count_) % ring_.size()] = std::move(event);
    ++count_;
    // Waking the writer is a system call, and the woken thread may take this one's CPU:
    // leave it to its timer, which keeps pace with the events, unless a sudden burst
    // is about to fill the queue.
    notify = sleeping_ && count_ >= WakeLevel();
    if (notify) sleeping_ = false;  // one wake per sleep is enough
  }
  if (notify) wake_.notify_one();
  if (overflowed)
    Log::Error("Analytics SDK: event queue full ({0} events); dropping the oldest events",
               options_.capacity);
}

void EventWriter::Flush() {
  std::unique_lock lock(mutex_);
  ++flushWaiters_;
  wake_.notify_one();
  idle_.wait(lock, [this] { return (count_ == 0 && !busy_) || exited_; });
  --flushWaiters_;
}

void EventWriter::Close() {
  {
    std::lock_guard lock(mutex_);
    if (stop_ && !thread_.joinable()) return;
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

EventWriter::Stats EventWriter::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

size_t EventWriter::queued() const {
  std::lock_guard lock(mutex_);
  return count_;
}

size_t EventWriter::WakeLevel() const { return ring_.size() - ring_.size() / 4; }

void EventWriter::Run() {
  using Clock = std::chrono::steady_clock;
  std::vector<AnalyticsEvent> batch(ring_.size());
  std::unique_lock lock(mutex_);
  auto lastTake = Clock::now();
  auto interval = std::chrono::duration_cast<Clock::duration>(kWriteInterval);
  while (true) {
    // Only at the interval, or sooner when asked: a writer that took every event as it
    // came would hold the lock and wake against the caller's pushes all the time.
    sleeping_ = true;
    wake_.wait_until(lock, lastTake + interval, [this] {
      return stop_ || count_ >= WakeLevel() || (flushWaiters_ > 0 && count_ > 0);
    });
    sleeping_ = false;
    const auto now = Clock::now();
    if (count_ == 0) {
      if (stop_) break;
      lastTake = now;
      interval = kWriteInterval;
      continue;
    }
    // Next time, come back by when the queue would be half full at this pace, so
    // the caller need not wake us.
    const auto half = (now - lastTake) * static_cast<int64_t>(ring_.size() / 2) / static_cast<int64_t>(count_);
    interval = std::clamp<Clock::duration>(half, kMinWriteInterval, kWriteInterval);
    lastTake = now;
    // Swap whole rings so the lock is held for a moment whatever the batch size.
    const size_t head = head_, count = count_;
    ring_.swap(batch);
    head_ = count_ = 0;
    busy_ = true;
    overflowLogged_ = false;  // the queue has room again: a new overflow gets its line
    lock.unlock();
    bool ok = WriteBatch(batch, head, count);
    lock.lock();
    (ok ? stats_.written : stats_.lost) += count;
    ++stats_.batches;
    busy_ = false;
    idle_.notify_all();
  }
  exited_ = true;
  idle_.notify_all();
}

bool EventWriter::WriteBatch(std::vector<AnalyticsEvent>& batch, size_t head, size_t count) {
  // Kept between batches: a fresh buffer of a big batch is mapped and unmapped each
  // time, and every unmapping interrupts the caller's thread too (a TLB shootdown).
  std::string& bytes = batchBytes_;
  bytes.clear();
  for (size_t i = 0; i < count; ++i) {
    AnalyticsEvent& e = batch[(head + i) % batch.size()];
    bytes += ToJsonLine(e, options_.sessionId, options_.build);
    bytes += '\n';
    e = AnalyticsEvent{};  // the slot goes back to the caller's side on the next swap
  }
  bool ok = fd_ >= 0 && WriteAll(bytes);
  if (fd_ < 0) return false;
  if (!ok && !writeFailing_)
    Log::Error("Analytics SDK: cannot write {0}: {1}; events are lost until it can",
               options_.path.string(), std::strerror(errno));
  writeFailing_ = !ok;
  return ok;
}

bool EventWriter::WriteAll(const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace kw::sdk
