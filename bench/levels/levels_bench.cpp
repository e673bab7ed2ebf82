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

void BM_ReplayAllProofDrives(benchmark::State& state) {
  double game = 0, real = 0;
  int drives = 0;
  for (auto _ : state) {
    for (const char* scene : {"1", "2", "3"}) {
      for (const auto& layout : lv::SceneLevelFile(scene).layouts) {
        if (!layout) continue;
        for (const lv::ProofDrive& proof : layout->proofDrives) {
          auto inputs = lv::DecodeInputs(proof.inputs);
          if (!inputs) continue;
          auto t0 = std::chrono::steady_clock::now();
          kw::app::Options options;
          options.headless = true;
                  std::string error;
          auto owned =
              kw::app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
          if (!owned) continue;
          kw::app::GameSession& session = *owned;
          Prefs::SetInt(kw::game::keys::kLevel, layout->index);
          Prefs::SetInt(kw::game::keys::kCar, proof.vehicle);
          session.runtime().Boot(kw::game::LevelSceneName(layout->index));
          kw::app::ProofRun run = kw::app::ReplayProof(session, *inputs);
          real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
          game += run.steps * kw::app::kProofStep;
          ++drives;
        }
      }
    }
  }
  state.counters["drives"] = drives;
  state.counters["game_s"] = game;
  state.counters["x_real_time"] = real > 0 ? game / real : 0;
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
