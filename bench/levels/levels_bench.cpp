// Level layouts: replaying every committed proof drive through the real level scene on
// one core (reported as game seconds per real second), and generating plus certifying
// a run of layouts.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/lib/GameSession.h"
#include "app/lib/ProofReplay.h"
#include "content/levels/LayoutBuilder.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "platform/engine.h"
#include "tools/levelgen/Certifier.h"

namespace {

namespace lv = kw::content::levels;
using kw::engine::Prefs;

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
    for (const char* scene : {"1", "2", "3"}) {
      for (const auto& layout : lv::SceneLevelFile(scene).layouts) {
        if (!layout) continue;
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
