// An idle frame of the engine core: 1,000 objects with one behaviour each whose Update
// does nothing. Measures the time per frame and the heap allocations per steady frame
// (budget: 0), so per-frame costs of the runtime itself show up here first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "support/AllocCounter.h"
#include "support/RecordingReporter.h"

namespace {

using namespace kw::engine;

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;

class Idle : public Behaviour {
 public:
  void Update() override {}
};

void Core_IdleFrame(benchmark::State& state) {
  Log::ClearSinks();
  auto store = PrefsStore::InMemory();
  Prefs::Use(store.get());
  {
    Runtime runtime;
    runtime.RegisterScene("Idle", 0, [] {
      for (int i = 0; i < kObjects; ++i) Object::Create("Object" + std::to_string(i), nullptr)->AddComponent<Idle>();
    });
    runtime.Boot(0);
    for (int i = 0; i < 120; ++i) runtime.Frame(kFrame);  // past Start and any first-frame growth

    kw::bench::AllocScope allocs;
    for (auto _ : state) runtime.Frame(kFrame);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs.Count()) / static_cast<double>(state.iterations()));
    state.counters["objects"] = static_cast<double>(runtime.objectCount());
  }
  Prefs::Use(nullptr);
}
BENCHMARK(Core_IdleFrame)->Name("Core/IdleFrame_1000Behaviours")->Unit(benchmark::kMicrosecond);

void Summary(const kw::bench::RecordingReporter& r) {
  std::printf("Budget checks:\n");
  double allocs = r.Counter("Core/IdleFrame_1000Behaviours", "allocs_per_frame");
  double secs = r.SecondsPerIteration("Core/IdleFrame_1000Behaviours");
  if (allocs < 0) {
    std::printf("IdleFrame not measured (filtered out)\n");
    return;
  }
  std::printf("%-44s %8.3f   (target 0)  %s\n", "IdleFrame heap allocations per frame", allocs,
              allocs == 0 ? "ok" : "MISSED");
  std::printf("%-44s %8.2f us\n", "IdleFrame time per frame", secs * 1e6);
}

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunWithSummary(argc, argv, Summary); }
