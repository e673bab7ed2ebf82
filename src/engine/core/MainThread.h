#pragma once
// The one lock of the program: other threads (SDK workers) post actions here, and the
// runtime runs them on the main thread early in the next frame, before Update.
#include <functional>

namespace kw::engine {

class MainThread {
 public:
  static void Post(std::function<void()> action);
  // Runs every action posted before this call, in posting order. Main thread only.
  static void Drain();
  static size_t Pending();
  // Drops what is queued (a run ending, a test starting afresh).
  static void Clear();
};

}  // namespace kw::engine
