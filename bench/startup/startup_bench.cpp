// Start-up as a player and a script get it, each beside the least such a program must
// do, in turns so the machine's changing load falls on both alike: the game in a
// window for one frame (window, context, first picture, shutdown) against
// bench_ref_sdl_window (an SDL2 window with a GL 3.3 context and one swap), and the
// headless game for one frame against bench_ref_sdl_init (SDL_Init and SDL_Quit).
// Whole processes, wall time, medians. Targets: at most 1.5x and 2x. The window case
// needs a display (run under xvfb-run) and is skipped without one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RecordingReporter.h"

extern char** environ;

namespace {

constexpr int kRuns = 15;

// Wall seconds of one run of `args`, its output thrown away; < 0 when it failed.
double RunOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void Startup(benchmark::State& state, bool window) {
  if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display for the window case; run under xvfb-run");
    return;
  }
  const std::string data = (std::filesystem::temp_directory_path() / "kw-startup-bench").string();
  std::vector<std::string> game = {KW_BINARY, "--frames", "1", "--data-dir", data};
  if (!window) game.insert(game.begin() + 1, "--headless");
  const std::vector<std::string> reference = {window ? KW_REF_WINDOW : KW_REF_INIT};
  std::vector<double> ours, theirs, ratios;
  RunOnce(game);  // the first run writes the data folder and the program cache
  RunOnce(reference);
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      double a = RunOnce(game), b = RunOnce(reference);
      if (a < 0 || b < 0) {
        state.SkipWithError("a run failed");
        return;
      }
      ours.push_back(a);
      theirs.push_back(b);
      ratios.push_back(a / b);
    }
  }
  state.counters["game_ms"] = Median(ours) * 1e3;
  state.counters["reference_ms"] = Median(theirs) * 1e3;
  state.counters["ratio"] = Median(ratios);
}
BENCHMARK_CAPTURE(Startup, Window, true)->Name("Startup/WindowFirstFrame")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Startup, Headless, false)->Name("Startup/HeadlessOneFrame")->Iterations(1)->Unit(benchmark::kMillisecond);

void Summary(const kw::bench::RecordingReporter& r) {
  std::printf("Figures (medians of %d runs each, in turns):\n", kRuns);
  struct Row {
    const char* name;
    const char* label;
    const char* reference;
    double target;
  } rows[] = {{"Startup/WindowFirstFrame", "Window start to first frame", "GL 3.3 window + context + one swap", 1.5},
              {"Startup/HeadlessOneFrame", "Headless --frames 1", "SDL_Init + SDL_Quit", 2.0}};
  for (const Row& row : rows) {
    double ratio = r.Counter(row.name, "ratio");
    if (ratio < 0) {
      std::printf("%-40s not measured\n", row.label);
      continue;
    }
    std::printf("%-40s %7.0f ms   %s %7.0f ms   %5.2fx  (target <= %.1fx)  %s\n", row.label,
                r.Counter(row.name, "game_ms"), row.reference, r.Counter(row.name, "reference_ms"), ratio, row.target,
                ratio <= row.target ? "ok" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunWithSummary(argc, argv, Summary); }
