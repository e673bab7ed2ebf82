// An idle frame of the engine core: 1,000 objects with one behaviour each whose Update
// does nothing. Measures the time per frame and the heap allocations per steady frame
// (budget: 0), so per-frame costs of the runtime itself show up here first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "api/engine.h"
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

// The timers a menu keeps running while idle: a repeating delayed call by name (a
// blinking warning) and routines waiting on game time and on the next frame.
class Ticking : public Behaviour {
 public:
  KW_METHODS(Ticking, {"Blink", &Ticking::Blink})
  void Start() override {
    InvokeRepeating("Blink", 0.1f, 0.1f);
    StartRoutine(EveryTwentiethSecond());
    StartRoutine(EveryFrame());
  }
  void Blink() { ++gCalls; }
  Routine EveryTwentiethSecond() {
    for (;;) {
      co_await Wait(0.05f);
      ++gCalls;
    }
  }
  Routine EveryFrame() {
    for (;;) co_await NextFrame();
  }
  static inline long gCalls = 0;  // shows the timers really ran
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

void Core_TimersFrame(benchmark::State& state) {
  Log::ClearSinks();
  auto store = PrefsStore::InMemory();
  Prefs::Use(store.get());
  {
    Runtime runtime;
    runtime.RegisterScene("Timers", 0, [] {
      for (int i = 0; i < kObjects; ++i) {
        Object* o = Object::Create("Object" + std::to_string(i), nullptr);
        if (i % 10 == 0)
          o->AddComponent<Ticking>();
        else
          o->AddComponent<Idle>();
      }
    });
    runtime.Boot(0);
    for (int i = 0; i < 120; ++i) runtime.Frame(kFrame);

    long callsBefore = Ticking::gCalls;
    kw::bench::AllocScope allocs;
    for (auto _ : state) runtime.Frame(kFrame);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs.Count()) / static_cast<double>(state.iterations()));
    state.counters["timer_calls_per_frame"] = benchmark::Counter(
        static_cast<double>(Ticking::gCalls - callsBefore) / static_cast<double>(state.iterations()));
  }
  Prefs::Use(nullptr);
}
BENCHMARK(Core_TimersFrame)->Name("Core/TimersFrame_1000Behaviours_100Ticking")->Unit(benchmark::kMicrosecond);

void Summary(const kw::bench::RecordingReporter& r) {
  std::printf("Budget checks:\n");
  for (std::string name : {"Core/IdleFrame_1000Behaviours", "Core/TimersFrame_1000Behaviours_100Ticking"}) {
    double allocs = r.Counter(name, "allocs_per_frame");
    if (allocs < 0) continue;  // filtered out
    std::string label = name.substr(5);
    std::printf("%-60s %8.2f us\n", (label + " time per frame").c_str(), r.SecondsPerIteration(name) * 1e6);
    std::printf("%-60s %8.3f   (target 0)  %s\n", (label + " allocations per frame").c_str(), allocs,
                allocs == 0 ? "ok" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunWithSummary(argc, argv, Summary); }
