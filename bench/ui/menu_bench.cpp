// The menus: start-up to the first frame of a run (the splash builds, the music loop is
// made on a worker thread meanwhile), and an idle frame of the main menu and of the
// level grid with their 3D backdrop (budget: no heap allocation), also at the largest
// text size, where the layout grows the controls.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/lib/GameSession.h"
#include "api/engine.h"
#include "support/AllocCounter.h"

namespace {

std::unique_ptr<kw::app::GameSession> OpenSession() {
  kw::app::Options options;
  options.headless = true;
  std::string error;
  return kw::app::GameSession::Open(
      options, kw::app::GameSession::Setup{.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
}

// Session set-up, the splash scene's build and its first frame; the music loop's
// synthesis is already under way in the worker, so it is not in here.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto session = OpenSession();
    session->runtime().Boot(0);
    session->runtime().Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(session.get());
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void IdleFrame(benchmark::State& state, const char* scene, int textSize = 100) {
  auto session = OpenSession();
  kw::engine::UserSettings::SetInt("text.size", textSize);
  kw::engine::ClipSynth::MusicLoopAsync().wait();
  session->runtime().Boot(scene);
  for (int i = 0; i < 180; ++i) session->runtime().Frame(1.0f / 60.0f);  // past the music's start
  kw::bench::AllocScope allocs;
  int64_t frames = 0;
  for (auto _ : state) {
    session->runtime().Frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs.Count()) / static_cast<double>(frames);
  kw::engine::UserSettings::SetInt("text.size", 100);
}
void BM_MainMenuIdleFrame(benchmark::State& state) { IdleFrame(state, "MainMenu"); }
void BM_LevelGridIdleFrame(benchmark::State& state) { IdleFrame(state, "levelSelect"); }
void BM_MainMenuIdleFrameLargeText(benchmark::State& state) { IdleFrame(state, "MainMenu", 150); }
void BM_LevelGridIdleFrameLargeText(benchmark::State& state) { IdleFrame(state, "levelSelect", 150); }
BENCHMARK(BM_MainMenuIdleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelGridIdleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainMenuIdleFrameLargeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelGridIdleFrameLargeText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
