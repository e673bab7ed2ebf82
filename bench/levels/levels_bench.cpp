// Level layouts: replaying every committed proof drive through the real level scene on
// one core (reported as game seconds per real second), and generating plus certifying
// a run of layouts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/lib/GameSession.h"
#include "app/lib/ProofReplay.h"
#include "content/levels/LayoutBuilder.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "api/engine.h"
#include "tools/levelgen/Certifier.h"

namespace {

namespace lv = kw::content::levels;
using kw::engine::Prefs;

// The first entry into each level scene against the second, through the real scenes
// and the committed level files. The first level scene a process enters also builds
// what every level scene shares (the HUD's textures, the vehicles' meshes, the sounds);
// that entry, into a level of scene "1", is reported apart, and then each scene, "3"
// first, is entered twice. Budget: a first entry, the process's first included, costs
// at most 20 ms more than a second.
void BM_FirstSceneEntry(benchmark::State& state) {
  kw::app::Options options;
  options.headless = true;
  std::string error;
  auto session = kw::app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  session->runtime().Boot("MainMenu");
  // A player sees the menu for a moment before the first level: its idle frames are where
  // the level scenes' shared assets are made.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
       std::chrono::steady_clock::now() < until;)
    session->runtime().Frame(kw::app::kProofStep);
  using Clock = std::chrono::steady_clock;
  auto enter = [&](int level) {
    Prefs::SetInt(kw::game::keys::kLevel, level);
    auto t0 = Clock::now();
    kw::engine::SceneManager::LoadScene(kw::game::LevelSceneName(level));
    session->runtime().Frame(kw::app::kProofStep);  // the switch: the scene and its layout built
    session->runtime().Frame(kw::app::kProofStep);  // the level start
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return ms;
  };
  double worst = 0;
  for (auto _ : state) {
    state.counters["shared_first_ms"] = enter(7) - enter(7);
    for (int level : {333, 150, 42}) {
      double first = enter(level), second = enter(level);
      std::string scene = kw::game::LevelSceneName(level);
      state.counters["first_ms_" + scene] = first;
      state.counters["second_ms_" + scene] = second;
      worst = std::max(worst, first - second);
    }
  }
  state.counters["worst_extra_ms"] = worst;
  worst = std::max(worst, state.counters["shared_first_ms"].value);
  std::fprintf(stderr, "first scene entry: at most %.1f ms over a second entry (budget 20 ms): %s\n", worst,
               worst <= 20 ? "within" : "OVER");
}
BENCHMARK(BM_FirstSceneEntry)->Iterations(1)->Unit(benchmark::kMillisecond);

// One session, every proof drive started afresh by the drive-proof command.
void BM_ReplayAllProofDrives(benchmark::State& state) {
  double game = 0;
  int drives = 0;
  kw::app::Options options;
  options.headless = true;
  std::string error;
  auto session = kw::app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    for (int index = 0; index <= 500; ++index) {
      if (const lv::LevelLayout* layout = lv::SceneLayout(index, true)) {
        for (const lv::ProofDrive& proof : layout->proofDrives) {
          Prefs::SetInt(kw::game::keys::kLevel, layout->index);
          Prefs::SetInt(kw::game::keys::kCar, proof.vehicle);
          std::string why;
          game += kw::app::DriveProof(*session, why).steps * kw::app::kProofStep;
          ++drives;
        }
      }
    }
  }
  state.counters["drives"] = drives;
  state.counters["game_s"] = game;
  state.counters["x_real_time"] = benchmark::Counter(game, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayAllProofDrives)->Iterations(1)->Unit(benchmark::kSecond);

// Generation and certification of the first levels of each scene (13 vehicles, shifted
// starts, proof replays); the whole set is timed by `kerbwise-levelgen generate`.
void BM_GenerateAndCertify(benchmark::State& state) {
  int levels = 0;
  for (auto _ : state)
    for (int index : {0, 1, 2, 3, 4, 100, 101, 200, 201, 300})
      levels += kw::tools::CertifyLevel(index, 432).ok ? 1 : 0;
  state.counters["levels"] = levels;
}
BENCHMARK(BM_GenerateAndCertify)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
