// Main-thread cost of the analytics layer: one level event is a design event and a
// progression event through the SDK plus two debug-log lines. The SDK's writer runs on
// its own thread into a temporary data directory; the main thread only validates,
// stamps and queues. Log sinks are left out: their cost is the log's, paid by every
// line of the game alike.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "game/analytics/CustomAnalytics.h"
#include "api/analytics_sdk.h"
#include "api/engine.h"

namespace fs = std::filesystem;
namespace sdk = kw::sdk;
using kw::game::CustomAnalytics;

namespace {

struct Session {
  fs::path dir = fs::temp_directory_path() / ("kw-analytics-bench-" + std::to_string(::getpid()));
  Session() {
    kw::engine::Log::ClearSinks();
    fs::remove_all(dir);
    fs::create_directories(dir);
    sdk::Analytics::Configure({.dataDir = dir, .queueCapacity = 4096});
    sdk::Analytics::Initialize();
    CustomAnalytics::initiatedOnce = true;
  }
  ~Session() {
    sdk::Analytics::Configure({});
    fs::remove_all(dir);
  }
};

void Report(benchmark::State& state, const sdk::AnalyticsService::Stats& before) {
  sdk::Analytics::Flush();
  auto after = sdk::Analytics::Service().stats();
  state.counters["written"] = static_cast<double>(after.writer.written - before.writer.written);
  state.counters["dropped"] = static_cast<double>(after.writer.dropped - before.writer.dropped);
  // Each is a wake of the writer thread and a turn of the lock it shares with the caller.
  state.counters["writes"] = static_cast<double>(after.writer.batches - before.writer.batches);
}

void BM_LevelEvent(benchmark::State& state) {
  Session session;
  auto before = sdk::Analytics::Service().stats();
  int level = 1;
  for (auto _ : state) {
    CustomAnalytics::LevelIsCompleted(level);
    level = level % 432 + 1;
  }
  Report(state, before);
}
BENCHMARK(BM_LevelEvent);

// The same, paced like a game would never exceed (one level event every 20 µs), so the
// figure is the cost with a writer that keeps up and a queue that never overflows.
void BM_LevelEventPaced(benchmark::State& state) {
  Session session;
  auto before = sdk::Analytics::Service().stats();
  int level = 1;
  using Clock = std::chrono::steady_clock;
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    auto start = Clock::now();
    CustomAnalytics::LevelIsCompleted(level);
    auto end = Clock::now();
    double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e9);
    level = level % 432 + 1;
    while (Clock::now() < end + std::chrono::microseconds(20)) {
    }
  }
  // The mean suffers from preemption on a busy machine; the median is the typical cost.
  std::sort(samples.begin(), samples.end());
  state.counters["median_ns"] = samples[samples.size() / 2];
  state.counters["p99_ns"] = samples[samples.size() * 99 / 100];
  state.counters["p999_ns"] = samples[samples.size() * 999 / 1000];
  Report(state, before);
}
BENCHMARK(BM_LevelEventPaced)->UseManualTime()->Iterations(50000);

void BM_SdkDesignEvent(benchmark::State& state) {
  Session session;
  auto before = sdk::Analytics::Service().stats();
  for (auto _ : state) sdk::Analytics::AddDesignEvent("Level_7_C");
  Report(state, before);
}
BENCHMARK(BM_SdkDesignEvent);

}  // namespace

BENCHMARK_MAIN();
