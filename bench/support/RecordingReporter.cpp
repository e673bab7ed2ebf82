/*
 * Keeps the last error-free iteration run under each benchmark name while the console output goes
 * on as usual. RunWithSummary sets the order: the runs fill the map first, then the summary looks
 * figures up by name, with -1 standing for a missing one.
 */
#include "RecordingReporter.h"

#include <unistd.h>

#include <cstdio>

namespace kw::bench {

// Colour only on a terminal, so a saved run reads cleanly.
RecordingReporter::RecordingReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
  // Aggregates such as means are left out; repetitions share a name, so the last one replaces the
  // earlier ones.
  for (const Run& r : runs)
    if (r.run_type == Run::RT_Iteration && !r.error_occurred) runs_[r.benchmark_name()] = r;
  ConsoleReporter::ReportRuns(runs);
}

std::map<std::string, benchmark::BenchmarkReporter::Run>::const_iterator RecordingReporter::Find(
    const std::string& name) const {
  auto it = runs_.find(name);
  if (it != runs_.end()) return it;
  // Benchmarks with their own minimum time or iterations carry it after the name.
  it = runs_.lower_bound(name + "/");
  // lower_bound may land on a different benchmark, so the prefix is checked: "A" finds
  // "A/iterations:5" but not "B/iterations:5".
  if (it != runs_.end() && it->first.rfind(name + "/", 0) == 0) return it;
  return runs_.end();
}

double RecordingReporter::SecondsPerIteration(const std::string& name) const {
  auto it = Find(name);
  if (it == runs_.end()) return -1;
  // The time is in the run's own unit; dividing by units per second gives seconds, so 2.5 ms /
  // 1000 = 0.0025.
  return it->second.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(it->second.time_unit);
}

double RecordingReporter::Counter(const std::string& name, const std::string& counter) const {
  auto it = Find(name);
  if (it == runs_.end()) return -1;
  auto c = it->second.counters.find(counter);
  return c == it->second.counters.end() ? -1 : static_cast<double>(c->second);
}

void RecordingReporter::PrintRatio(const char* label, const std::string& slow, const std::string& fast,
                                   const char* op, double target) const {
  double s = SecondsPerIteration(slow), f = SecondsPerIteration(fast);
  // Turning away 0 as well as -1 keeps the division below from a zero divisor.
  if (s <= 0 || f <= 0) {
    std::printf("%-44s not measured (filtered out)\n", label);
    return;
  }
  double ratio = s / f;
  if (op[0] == '\0') {
    std::printf("%-44s %8.2fx   (for reference)\n", label, ratio);
    return;
  }
  // Only the first character counts: '<' makes the target a ceiling, anything else a floor.
  bool ok = op[0] == '<' ? ratio <= target : ratio >= target;
  std::printf("%-44s %8.2fx   (target %s %.1fx)  %s\n", label, ratio, op, target, ok ? "ok" : "MISSED");
}

int RunWithSummary(int argc, char** argv, void (*summary)(const RecordingReporter&)) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  summary(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace kw::bench
