// The ghost that shows the line: a whole headless driving frame of a committed level
// without the ghost (arg 0) and with the ghost driving and its trail (arg 1), and the
// ghost's and trail's own per-frame work alone. Budget: the ghost adds at most 0.1 ms
// to a headless frame and no heap allocation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/lib/GameSession.h"
#include "game/level/ghost/GhostDriver.h"
#include "game/level/ghost/GhostTrail.h"
#include "game/level/run/LevelAttempts.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "api/engine.h"
#include "support/AllocCounter.h"

namespace {

using namespace kw::engine;
constexpr float kStep = 0.02f;
constexpr int kLevel = 2;  // a parking layout of scene "1", its ghost about 12 s long

struct Session {
  std::unique_ptr<kw::app::GameSession> session;
  bool ghost;
  explicit Session(bool withGhost) : ghost(withGhost) {
    Log::ClearSinks();
    kw::app::Options options;
    options.headless = true;
    std::string error;
    session = kw::app::GameSession::Open(
        options, kw::app::GameSession::Setup{.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    Log::ClearSinks();
    Prefs::SetInt(kw::game::keys::kLevel, kLevel);
    Start();
  }
  Runtime& runtime() { return session->runtime(); }
  // The level from its start, the player's vehicle rolling in a slow circle, so the
  // ghost (when there is one) sets off and drives.
  void Start() {
    if (ghost) kw::game::LevelAttempts::RequestLine(kLevel);
    SceneManager::LoadScene("1");
    for (int i = 0; i < 12; ++i) runtime().Frame(kStep);
    auto* car = kw::kit::CarKit::GetPlayerVehicle();
    car->externalInput = true;
    car->SetInput(0.3f, 0, 0.6f);
    for (int i = 0; i < 30; ++i) runtime().Frame(kStep);
  }
  kw::game::GhostDriver* Ghost() { return FindObjectOfType<kw::game::GhostDriver>(); }
};

void Ghost_Frame(benchmark::State& state) {
  Session s(state.range(0) == 1);
  auto* ghost = s.Ghost();
  if (s.ghost && (!ghost || !ghost->started())) {
    state.SkipWithError("no ghost driving");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  uint64_t frameAllocs = 0, frames = 0;
  for (auto _ : state) {
    // Keep the ghost on the move: past the end of its drive, the level starts again.
    if (s.ghost && ghost->driveSeconds() >= 11.5f) {
      state.PauseTiming();
      s.Start();
      ghost = s.Ghost();
      state.ResumeTiming();
    }
    auto t0 = Clock::now();
    uint64_t a0 = kw::bench::ThisThreadAllocationCount();
    s.runtime().Frame(kStep);
    frameAllocs += kw::bench::ThisThreadAllocationCount() - a0;
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
  }
  state.counters["frame_us"] = seconds / static_cast<double>(frames) * 1e6;
  state.counters["allocs_per_frame"] = static_cast<double>(frameAllocs) / static_cast<double>(frames);
}
BENCHMARK(Ghost_Frame)->Name("Ghost/DrivingFrame_WithoutAndWith")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The ghost's placing, wheels and fade, and the trail's fade, once a frame.
void Ghost_OwnWork(benchmark::State& state) {
  Session s(true);
  auto* ghost = s.Ghost();
  auto* trail = FindObjectOfType<kw::game::GhostTrail>();
  if (!ghost || !trail) {
    state.SkipWithError("no ghost");
    return;
  }
  uint64_t allocs = 0;
  for (auto _ : state) {
    uint64_t a0 = kw::bench::ThisThreadAllocationCount();
    ghost->Update();
    trail->Update();
    allocs += kw::bench::ThisThreadAllocationCount() - a0;
  }
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["trail_pieces"] = trail->pieces();
  state.counters["ghost_renderers"] = ghost->rendererCount();
}
BENCHMARK(Ghost_OwnWork)->Name("Ghost/UpdateAlone")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
