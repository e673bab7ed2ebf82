// The showcase scene's rendering cost: draw calls per frame (the headless renderer
// counts them exactly as the GL renderer issues them), the CPU time of the render step
// with the real OpenGL renderer in a window, and the same with the headless renderer,
// in one run so their ratio means something. The GL case needs a display (run under
// xvfb-run on a machine without one) and is skipped with a message otherwise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "content/Scenes.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/headless/NullRenderer.h"
#include "engine/backends/sdl/SdlFont.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "platform/engine.h"
#include "support/AllocCounter.h"
#include "support/RecordingReporter.h"

namespace {

using namespace kw::engine;

constexpr float kFrame = 1.0f / 60.0f;

// CPU time of this thread: the render step's own cost, apart from the GL driver's
// worker threads and any wait for them.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A runtime on the showcase, settled past its first frames.
struct Showcase {
  Showcase() : store(PrefsStore::InMemory()) {
    Log::ClearSinks();
    Prefs::Use(store.get());
    runtime = std::make_unique<Runtime>();
    runtime->RegisterScene("showcase", 0, kw::content::BuildShowcaseScene);
    runtime->Boot(0);
  }
  ~Showcase() {
    runtime.reset();
    Prefs::Use(nullptr);
  }
  void Settle() {
    for (int i = 0; i < 30; ++i) runtime->Frame(kFrame);
  }
  std::unique_ptr<PrefsStore> store;
  std::unique_ptr<Runtime> runtime;
};

void Render_ShowcaseHeadlessFrame(benchmark::State& state) {
  Showcase s;
  headless::NullRenderer renderer(1280, 720);
  s.runtime->AddService(&renderer);
  s.Settle();
  kw::bench::AllocScope allocs;
  for (auto _ : state) s.runtime->Frame(kFrame);
  // Read the count first: adding a counter allocates.
  double perFrame = static_cast<double>(allocs.Count()) / static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["draw_calls"] = renderer.drawCalls();
  s.runtime->RemoveService(&renderer);
}
BENCHMARK(Render_ShowcaseHeadlessFrame)->Name("Render/ShowcaseFrame_Headless")->Unit(benchmark::kMicrosecond);

void Render_ShowcaseNullRender(benchmark::State& state) {
  Showcase s;
  headless::NullRenderer renderer(1280, 720);
  s.Settle();
  renderer.Render();
  kw::bench::AllocScope allocs;
  double cpu0 = ThreadCpuSeconds();
  for (auto _ : state) renderer.Render();
  double cpu = (ThreadCpuSeconds() - cpu0) / static_cast<double>(state.iterations());
  double perFrame = static_cast<double>(allocs.Count()) / static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["cpu_us"] = cpu * 1e6;
  state.counters["draw_calls"] = renderer.drawCalls();
}
BENCHMARK(Render_ShowcaseNullRender)->Name("Render/ShowcaseRender_Headless")->Unit(benchmark::kMicrosecond);

void Render_ShowcaseGlRender(benchmark::State& state) {
  sdl::SdlWindow window;
  sdl::SdlWindow::Settings ws;
  ws.title = "Kerbwise render benchmark";
  ws.vsync = false;
  std::string error;
  if (!window.Open(ws, error)) {
    state.SkipWithError(("no window for the GL case (" + error + "); run under xvfb-run").c_str());
    return;
  }
  sdl::SdlFont font;
  if (!font.Open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Showcase s;
  {
    gl::GlRenderer renderer;
    if (!renderer.Init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    renderer.SetGlyphSource(&font);
    renderer.SetScreenSize(window.drawableWidth(), window.drawableHeight());
    s.Settle();
    renderer.Render();  // uploads meshes, textures and glyphs outside the timing
    renderer.Finish();
    double cpu = 0;
    for (auto _ : state) {
      double t0 = ThreadCpuSeconds();
      renderer.Render();
      cpu += ThreadCpuSeconds() - t0;
      state.PauseTiming();
      renderer.Finish();
      window.Swap();
      state.ResumeTiming();
    }
    state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
    state.counters["draw_calls"] = renderer.drawCalls();
    state.SetLabel(window.glRenderer());
  }
}
BENCHMARK(Render_ShowcaseGlRender)->Name("Render/ShowcaseRender_GL")->Unit(benchmark::kMicrosecond);

void Summary(const kw::bench::RecordingReporter& r) {
  std::printf("Figures:\n");
  double draws = r.Counter("Render/ShowcaseFrame_Headless", "draw_calls");
  if (draws >= 0) std::printf("%-60s %8.0f\n", "Showcase draw calls per frame", draws);
  double allocs = r.Counter("Render/ShowcaseFrame_Headless", "allocs_per_frame");
  if (allocs >= 0)
    std::printf("%-60s %8.3f   (target 0)  %s\n", "Showcase headless frame allocations", allocs, allocs == 0 ? "ok" : "MISSED");
  double glCpu = r.Counter("Render/ShowcaseRender_GL", "cpu_us");
  double nullCpu = r.Counter("Render/ShowcaseRender_Headless", "cpu_us");
  if (glCpu > 0 && nullCpu > 0) {
    std::printf("%-60s %8.1f us\n", "GL render step, main-thread CPU", glCpu);
    std::printf("%-60s %8.1f us\n", "Headless render step, CPU", nullCpu);
    std::printf("%-60s %8.1fx  (for reference)\n", "GL / headless render step CPU time", glCpu / nullCpu);
    r.PrintRatio("GL / headless render step wall time", "Render/ShowcaseRender_GL", "Render/ShowcaseRender_Headless",
                 "", 0);
  } else
    std::printf("GL render step: skipped (no display)\n");
}

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunWithSummary(argc, argv, Summary); }
