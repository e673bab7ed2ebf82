#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

namespace kw::engine {

namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
std::vector<std::function<void()>> gRunning;  // kept to reuse its capacity
}  // namespace

void MainThread::Post(std::function<void()> action) {
  std::lock_guard lock(gMutex);
  gQueue.push_back(std::move(action));
}

void MainThread::Drain() {
  {
    std::lock_guard lock(gMutex);
    if (gQueue.empty()) return;
    gRunning.swap(gQueue);
  }
  // Run outside the lock: an action may post again (it runs next frame).
  for (auto& a : gRunning) a();
  gRunning.clear();
}

void MainThread::Clear() {
  std::lock_guard lock(gMutex);
  gQueue.clear();
}

size_t MainThread::Pending() {
  std::lock_guard lock(gMutex);
  return gQueue.size();
}

}  // namespace kw::engine
