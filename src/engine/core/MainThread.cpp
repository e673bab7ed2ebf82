#include "engine/core/MainThread.h"

#include "engine/core/Services.h"

namespace kw::engine {

// The queue is the current run's; a worker posts into the run it belongs to (the run
// ends its workers before it ends).
void MainThread::Post(std::function<void()> action) {
  auto& q = Services::Current().mainThread;
  std::lock_guard lock(q.mutex);
  q.queue.push_back(std::move(action));
}

void MainThread::Drain() {
  auto& q = Services::Current().mainThread;
  {
    std::lock_guard lock(q.mutex);
    if (q.queue.empty()) return;
    q.running.swap(q.queue);
  }
  // Run outside the lock: an action may post again (it runs next frame).
  for (auto& a : q.running) a();
  q.running.clear();
}

void MainThread::Clear() {
  auto& q = Services::Current().mainThread;
  std::lock_guard lock(q.mutex);
  q.queue.clear();
}

size_t MainThread::Pending() {
  auto& q = Services::Current().mainThread;
  std::lock_guard lock(q.mutex);
  return q.queue.size();
}

}  // namespace kw::engine
