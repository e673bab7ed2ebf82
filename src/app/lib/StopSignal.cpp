/*
 * Keeps the latest SIGINT or SIGTERM in a flag that callers poll.
 */
#include "app/lib/StopSignal.h"

#include <csignal>

namespace kw::app {

namespace {
volatile std::sig_atomic_t gSignal = 0;
extern "C" void OnStopSignal(int signal) { gSignal = signal; }
}  // namespace

void CatchStopSignals() {
  // Forgets any signal caught before this call.
  gSignal = 0;
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

int StopSignal() { return gSignal; }

}  // namespace kw::app
