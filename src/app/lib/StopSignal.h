#pragma once
// SIGINT and SIGTERM end a headless run cleanly: the run stops after the frame it is in
// and returns from main, so the store closes and the analytics writer flushes what it
// holds. (A window run gets the same from SDL, which turns both into a quit event.)
namespace kw::app {

void CatchStopSignals();
// The signal that asked the run to stop, or 0.
int StopSignal();
inline bool StopRequested() { return StopSignal() != 0; }

}  // namespace kw::app
