#pragma once
// Console output as usual, plus the figures of every run kept by name, so a bench can
// print its budget checks (ratios between runs) after all runs are done.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace kw::bench {

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter();
  void ReportRuns(const std::vector<Run>& runs) override;

  // Seconds per iteration of the run named `name`, or < 0 when it did not run.
  double SecondsPerIteration(const std::string& name) const;
  // A user counter of that run, or < 0.
  double Counter(const std::string& name, const std::string& counter) const;

  // Prints "label  ratio  (target op target)  ok/MISSED" for slow/fast; an empty op
  // prints the ratio without a target.
  void PrintRatio(const char* label, const std::string& slow, const std::string& fast, const char* op,
                  double target) const;

 private:
  std::map<std::string, Run>::const_iterator Find(const std::string& name) const;
  std::map<std::string, Run> runs_;
};

// Runs the benchmarks of this executable with a RecordingReporter and hands it to
// `summary` afterwards.
int RunWithSummary(int argc, char** argv, void (*summary)(const RecordingReporter&));

}  // namespace kw::bench
