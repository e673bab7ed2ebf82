#pragma once
// Appends events to a JSON Lines file from its own thread, so the caller never waits on
// the disk. The queue is bounded: when it is full the oldest event is thrown away (the
// newest say most about a session that is going wrong) and one line is logged for the
// whole overflow, never blocking the caller.
//
// The thread wakes every kWriteInterval, or sooner when events come fast enough to fill
// half the queue by then (it learns their pace from each batch), and on Flush and
// Close; it takes everything queued in one swap. So a push costs the caller no system
// call and almost never meets the lock held by the writer; only a sudden burst that
// fills three quarters of the queue before the writer's time wakes it from the push. Each batch it takes is written
// with write(2) straight away: once an event has left the queue it is in the kernel's
// hands and survives the process being killed; only what is still queued is lost. A
// file that ends in a torn line (a kill in the middle of a write) gets a newline before
// the next session's first line, so a torn line never swallows a good one.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/analytics/AnalyticsEvent.h"

namespace kw::sdk {

class EventWriter {
 public:
  static constexpr std::chrono::milliseconds kWriteInterval{100};
  static constexpr std::chrono::milliseconds kMinWriteInterval{2};

  struct Options {
    std::filesystem::path path;
    std::string sessionId;
    std::string build;
    size_t capacity = 1024;
  };
  struct Stats {
    uint64_t pushed = 0;
    uint64_t written = 0;
    uint64_t dropped = 0;  // thrown away by a full queue
    uint64_t lost = 0;     // the file could not take them
    uint64_t batches = 0;  // writes, one per wake of the writer that found events
  };

  // Opens (creates) the file and starts the thread. A file that cannot be opened is
  // logged once; events are then counted as lost.
  explicit EventWriter(Options options);
  ~EventWriter();  // Close()
  EventWriter(const EventWriter&) = delete;
  EventWriter& operator=(const EventWriter&) = delete;

  // Any thread. Never blocks on the disk.
  void Push(AnalyticsEvent event);
  // Waits until every event pushed before the call has been written (or lost).
  void Flush();
  // Writes what is queued and stops the thread. Pushes after this are lost.
  void Close();

  Stats stats() const;
  size_t queued() const;  // events waiting for the writer thread
  bool isOpen() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return options_.path; }

 private:
  void Run();
  size_t WakeLevel() const;  // queued events at which a push wakes the writer
  // False when the events are lost (no file, or the write failed).
  bool WriteBatch(std::vector<AnalyticsEvent>& batch, size_t head, size_t count);
  bool WriteAll(const std::string& bytes);

  Options options_;
  int fd_ = -1;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // writer: work or stop
  std::condition_variable idle_;  // Flush: a batch is done
  // A ring of `capacity` slots allocated once, so a push costs no allocation.
  std::vector<AnalyticsEvent> ring_;
  size_t head_ = 0, count_ = 0;
  bool busy_ = false;        // the writer holds a batch outside the lock
  bool sleeping_ = false;    // the writer waits on wake_: only then is a notify needed
  int flushWaiters_ = 0;     // callers in Flush: write whatever is queued now
  bool stop_ = false;
  bool exited_ = false;
  bool overflowLogged_ = false;
  Stats stats_;

  bool writeFailing_ = false;  // writer thread only
  std::string batchBytes_;     // writer thread only
  std::thread thread_;
};

}  // namespace kw::sdk
