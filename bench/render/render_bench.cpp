// Window frames of a dense level, the menu, the showroom, the test drive and the
// vehicles scene as a player gets them, at each picture quality and on Auto.
// The showcase scene's rendering cost: draw calls per frame (the headless renderer
// counts them exactly as the GL renderer issues them), the CPU time of the render step
// with the real OpenGL renderer in a window, and the same with the headless renderer,
// in one run so their ratio means something. The GL case needs a display (run under
// xvfb-run on a machine without one) and is skipped with a message otherwise.
// The vehicles scene (every catalogue vehicle in every look, 143 of them) is timed as
// whole frames in the window: the render step, the driver finishing it, and the swap,
// once over the whole lot (1 s in) and once from its close-up (4 s in). Budget: 16 ms
// a frame on the software renderer at 1280 x 720. Then the shadows' price: the windowed
// frame of the test drive and of the vehicle grid's overview, as the desktop player
// runs them, with the shadow map drawn each frame, kept while nothing moves, and
// without shadows (budget: at most 1.5 times the frame without).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "app/lib/GameSession.h"
#include "content/Scenes.h"
#include "platforms/sdl/DesktopBackends.h"
#include "platforms/gl/GlRenderer.h"
#include "platforms/headless/NullRenderer.h"
#include "platforms/sdl/SdlFont.h"
#include "platforms/sdl/SdlWindow.h"
#include "api/carkit.h"
#include "api/engine.h"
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

// Opens the benchmark's window; under a freshly started Xvfb the server may need a moment.
bool OpenWindow(sdl::SdlWindow& window, std::string& error) {
  sdl::SdlWindow::Settings ws;
  ws.title = "Kerbwise render benchmark";
  ws.vsync = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (window.Open(ws, error)) return true;
    window.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  return false;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
  std::string error;
  if (!OpenWindow(window, error)) {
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

// A runtime on the vehicles scene, `seconds` into its camera's round.
struct VehiclesScene {
  VehiclesScene(float seconds) : store(PrefsStore::InMemory()) {
    Log::ClearSinks();
    Prefs::Use(store.get());
    runtime = std::make_unique<Runtime>();
    runtime->RegisterScene("vehicles", 0, kw::content::BuildVehiclesScene);
    runtime->Boot(0);
    for (float t = 0; t < seconds; t += kFrame) runtime->Frame(kFrame);
  }
  ~VehiclesScene() {
    runtime.reset();
    Prefs::Use(nullptr);
  }
  std::unique_ptr<PrefsStore> store;
  std::unique_ptr<Runtime> runtime;
};

void Render_VehiclesGlFrame(benchmark::State& state) {
  sdl::SdlWindow window;
  std::string error;
  if (!OpenWindow(window, error)) {
    state.SkipWithError(("no window for the GL case (" + error + "); run under xvfb-run").c_str());
    return;
  }
  VehiclesScene s(static_cast<float>(state.range(0)));
  gl::GlRenderer renderer;
  if (!renderer.Init(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  renderer.SetScreenSize(window.drawableWidth(), window.drawableHeight());
  renderer.Render();  // uploads outside the timing
  renderer.Finish();
  window.Swap();
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    renderer.Render();
    renderer.Finish();
    window.Swap();
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["frame_ms"] = seconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["draw_calls"] = renderer.drawCalls();
  state.SetLabel(window.glRenderer());
}
BENCHMARK(Render_VehiclesGlFrame)->Name("Render/VehiclesFrame_GL")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The game on its window, as the desktop player opens it; a display that is slow to take
// a new window gets three tries. Null (and the case skipped) without a window.
std::unique_ptr<kw::app::GameSession> OpenWindowSession(benchmark::State& state, const char* scene) {
  kw::app::Options options;
  options.scene = scene;
  std::string error;
  std::unique_ptr<kw::app::GameSession> session;
  for (int attempt = 0; attempt < 3 && !session; ++attempt) {
    session = kw::app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true},
                                         error);
    if (!session) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  if (!session) state.SkipWithError(("no window for the GL case (" + error + "); run under xvfb-run").c_str());
  return session;
}

// The windowed frame of `scene` at 1280 x 720: the render step, the GPU's work and the
// swap, in three kinds by turns: with shadows while nothing moves (the map drawn once
// is used again), with shadows while the sun turns a hair each frame (the map is drawn
// every frame, as while driving), and without shadows. Taking them by turns in the
// same run lets a machine's changing load fall on all alike. One iteration is one
// frame of each.
void Render_ShadowFrame(benchmark::State& state, const char* scene) {
  // The game as the desktop player opens it, on its window and renderer.
  std::unique_ptr<kw::app::GameSession> session = OpenWindowSession(state, scene);
  if (!session) return;
  auto* desktop = dynamic_cast<sdl::DesktopBackends*>(&session->host().backends());
  if (!desktop || !session->Boot()) {
    state.SkipWithError("the scene did not load on the desktop backends");
    return;
  }
  Log::ClearSinks();
  gl::GlRenderer& renderer = desktop->gl();
  sdl::SdlWindow& window = desktop->window();
  renderer.SetScreenSize(window.drawableWidth(), window.drawableHeight());
  // Settled: the car on its wheels, the vehicle grid still on its overview.
  for (int i = 0; i < 60; ++i) session->runtime().Frame(kFrame);
  Light* sun = FindObjectOfType<Light>();
  if (!sun) {
    state.SkipWithError("the scene has no sun");
    return;
  }
  Quaternion sunRotation = sun->transform().rotation();
  int turn = 0;
  auto frame = [&](bool shadows, bool moving) {
    renderer.SetShadows(shadows);
    if (moving) {
      turn = (turn + 1) % 2;
      sun->transform().SetRotation(Quaternion::AngleAxis(turn ? 0.01f : -0.01f, Vector3::Up()) * sunRotation);
    }
    auto t0 = std::chrono::steady_clock::now();
    renderer.Render();
    renderer.Finish();
    window.Swap();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  for (int i = 0; i < 2; ++i) frame(i == 0, false);  // uploads and the map's creation outside the timing
  std::vector<double> still, moving, none;
  int casters = 0, shadowDraws = 0;
  for (auto _ : state) {
    moving.push_back(frame(true, true));
    casters = static_cast<int>(renderer.lastFrame().shadow.casters.size());
    shadowDraws = static_cast<int>(renderer.lastFrame().shadow.batches.size());
    still.push_back(frame(true, false));  // the sun as the frame before left it
    none.push_back(frame(false, false));
  }
  sun->transform().SetRotation(sunRotation);
  state.counters["still_ms"] = Median(still) * 1e3;
  state.counters["moving_ms"] = Median(moving) * 1e3;
  state.counters["none_ms"] = Median(none) * 1e3;
  state.counters["casters"] = casters;
  state.counters["shadow_draws"] = shadowDraws;
  state.counters["samples"] = renderer.multisamples();
  state.SetLabel(window.glRenderer());
}
BENCHMARK_CAPTURE(Render_ShadowFrame, TestDrive, "testdrive")
    ->Name("Render/ShadowsTestDrive_GL")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(Render_ShadowFrame, Vehicles, "vehicles")
    ->Name("Render/ShadowsVehicles_GL")->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What a window run shows, frame by frame, at each picture quality: the game opened
// as the desktop player opens it (the same window, multisampling, scale and shadows as
// its settings give), whole frames of the host (input, logic, render) and the swap,
// timed from swap to swap. For each fixed choice the median of kTimed frames; on Auto
// the game first runs kAutoSettle seconds for the governor to find its step, then the
// same. One iteration measures every choice in turn.
constexpr int kTimed = 40;
constexpr double kAutoSettle = 12.0;
constexpr QualityChoice kChoices[] = {QualityChoice::High, QualityChoice::Medium, QualityChoice::Low,
                                      QualityChoice::Auto};

void Render_QualityFrame(benchmark::State& state, const char* scene, int level) {
  std::unique_ptr<kw::app::GameSession> session = OpenWindowSession(state, scene);
  if (!session) return;
  if (level >= 0) Prefs::SetInt("level", level);
  auto* desktop = dynamic_cast<sdl::DesktopBackends*>(&session->host().backends());
  if (!desktop || !session->Boot()) {
    state.SkipWithError("the scene did not load on the desktop backends");
    return;
  }
  Log::ClearSinks();
  auto& host = session->host();
  gl::GlRenderer& renderer = desktop->gl();
  using Clock = std::chrono::steady_clock;
  auto frame = [&] {
    host.Frame();
    host.Present();
  };
  for (int i = 0; i < 30; ++i) frame();  // loaded, settled, uploaded
  for (auto _ : state) {
    for (QualityChoice choice : kChoices) {
      RenderQuality::SetChoice(choice);
      const auto settleEnd = Clock::now() + std::chrono::duration<double>(choice == QualityChoice::Auto ? kAutoSettle : 0.3);
      while (Clock::now() < settleEnd) frame();
      std::vector<double> times;
      auto last = Clock::now();
      for (int i = 0; i < kTimed; ++i) {
        frame();
        auto now = Clock::now();
        times.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
      }
      const std::string name(RenderQuality::Name(choice));
      state.counters[name + "_ms"] = Median(times) * 1e3;
      state.counters[name + "_samples"] = renderer.multisamples();
      state.counters[name + "_scale"] = renderer.quality().scale;
      state.counters[name + "_shadows"] = renderer.shadows() ? renderer.quality().shadowMap : 0;
      if (choice == QualityChoice::Auto) state.counters["Auto_step"] = static_cast<double>(desktop->quality().step());
    }
  }
  RenderQuality::SetChoice(QualityChoice::Auto);
  state.SetLabel(desktop->window().glRenderer());
}
// The densest stored layout (level index 401, 122 obstacles) in its level scene.
BENCHMARK_CAPTURE(Render_QualityFrame, DenseLevel, "3", 401)
    ->Name("Render/Quality_GL/DenseLevel")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Render_QualityFrame, Menu, "MainMenu", -1)
    ->Name("Render/Quality_GL/Menu")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Render_QualityFrame, Showroom, "garage", -1)
    ->Name("Render/Quality_GL/Showroom")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Render_QualityFrame, TestDrive, "testdrive", -1)
    ->Name("Render/Quality_GL/TestDrive")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Render_QualityFrame, Vehicles, "vehicles", -1)
    ->Name("Render/Quality_GL/Vehicles")->Unit(benchmark::kMillisecond)->Iterations(1);

// The level camera's views in the densest level as the player drives it: the window's
// whole frames (host frame and swap, median of kTimed) at High quality with shadows,
// while the car drives forwards (the shadow map follows it), for the origin-measured
// chase view the level had before, and for the chase, high chase and top-down views.
// One iteration measures all four.
void Render_CameraViewFrame(benchmark::State& state) {
  std::unique_ptr<kw::app::GameSession> session = OpenWindowSession(state, "3");
  if (!session) return;
  Prefs::SetInt("level", 401);
  Prefs::SetInt("car", 0);
  auto* desktop = dynamic_cast<sdl::DesktopBackends*>(&session->host().backends());
  if (!desktop || !session->Boot()) {
    state.SkipWithError("the scene did not load on the desktop backends");
    return;
  }
  Log::ClearSinks();
  RenderQuality::SetChoice(QualityChoice::High);
  auto& host = session->host();
  using Clock = std::chrono::steady_clock;
  auto frame = [&] {
    host.Frame();
    host.Present();
  };
  for (int i = 0; i < 30; ++i) frame();
  Object* cam = Object::FindWithTag("MainCamera");
  auto* vc = cam ? cam->GetComponent<kw::kit::VehicleCamera>() : nullptr;
  if (!vc) {
    state.SkipWithError("the level has no vehicle camera");
    return;
  }
  host.QueueInput([](InputState& s) { s.SetKey(KeyCode::Up, true); });
  struct Case {
    const char* name;
    bool fromBounds;
    kw::kit::CameraView view;
  };
  const Case cases[] = {{"OriginChase", false, kw::kit::CameraView::Chase},
                        {"Chase", true, kw::kit::CameraView::Chase},
                        {"HighChase", true, kw::kit::CameraView::HighChase},
                        {"TopDown", true, kw::kit::CameraView::TopDown}};
  for (auto _ : state) {
    for (const Case& c : cases) {
      vc->measureFromBounds = c.fromBounds;
      vc->view = c.view;
      for (int i = 0; i < 20; ++i) frame();  // the camera glides into the view
      std::vector<double> times;
      auto last = Clock::now();
      for (int i = 0; i < kTimed; ++i) {
        frame();
        auto now = Clock::now();
        times.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
      }
      state.counters[std::string(c.name) + "_ms"] = Median(times) * 1e3;
    }
  }
  host.QueueInput([](InputState& s) { s.SetKey(KeyCode::Up, false); });
  RenderQuality::SetChoice(QualityChoice::Auto);
  state.SetLabel(desktop->window().glRenderer());
}
BENCHMARK(Render_CameraViewFrame)->Name("Render/CameraViews_GL/DenseLevel")->Unit(benchmark::kMillisecond)->Iterations(1);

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
  for (const char* at : {"1", "4"}) {
    double ms = r.Counter(std::string("Render/VehiclesFrame_GL/") + at, "frame_ms");
    if (ms < 0) continue;
    std::printf("%-60s %8.1f ms  (target <= 16)  %s\n", (std::string("Vehicles scene frame, GL, ") + at + " s in").c_str(),
                ms, ms <= 16.0 ? "ok" : "MISSED");
  }
  std::printf("Window frames at each picture quality (median ms; samples, scale, shadow map):\n");
  for (const char* scene : {"DenseLevel", "Menu", "Showroom", "TestDrive", "Vehicles"}) {
    std::string name = std::string("Render/Quality_GL/") + scene;
    if (r.Counter(name, "High_ms") <= 0) {
      std::printf("  %s: not measured (no display, or filtered out)\n", scene);
      continue;
    }
    std::printf("  %-11s", scene);
    for (QualityChoice c : kChoices) {
      std::string n(RenderQuality::Name(c));
      std::printf("  %s %6.1f (%.0fx, %.2f, %.0f)", n.c_str(), r.Counter(name, n + "_ms"), r.Counter(name, n + "_samples"),
                  r.Counter(name, n + "_scale"), r.Counter(name, n + "_shadows"));
    }
    double autoMs = r.Counter(name, "Auto_ms");
    std::printf("  Auto step %.0f: %s\n", r.Counter(name, "Auto_step"),
                autoMs <= 1e3 / 60.0 ? "ok (target <= 16.7 ms)" : "MISSED (target <= 16.7 ms)");
  }
  {
    const std::string name = "Render/CameraViews_GL/DenseLevel";
    double before = r.Counter(name, "OriginChase_ms");
    if (before <= 0) {
      std::printf("Level camera views: not measured (no display, or filtered out)\n");
    } else {
      std::printf("%-60s %8.2f ms\n", "Dense level, High, chase view measured from the origin", before);
      for (const char* view : {"Chase", "HighChase", "TopDown"}) {
        double ms = r.Counter(name, std::string(view) + "_ms");
        std::printf("%-60s %8.2f ms  (%.2fx)\n", (std::string("Dense level, High, ") + view + " view").c_str(), ms,
                    ms / before);
      }
    }
  }
  for (const char* scene : {"TestDrive", "Vehicles"}) {
    std::string name = std::string("Render/Shadows") + scene + "_GL";
    double still = r.Counter(name, "still_ms"), moving = r.Counter(name, "moving_ms"), none = r.Counter(name, "none_ms");
    if (still <= 0 || moving <= 0 || none <= 0) {
      std::printf("%s windowed frame: not measured (no display, or filtered out)\n", scene);
      continue;
    }
    std::string s = scene;
    std::printf("%-60s %8.2f ms  (%.0f casters in %.0f draws, %.0fx multisampling)\n",
                (s + " windowed frame, shadows drawn each frame").c_str(), moving, r.Counter(name, "casters"),
                r.Counter(name, "shadow_draws"), r.Counter(name, "samples"));
    std::printf("%-60s %8.2f ms\n", (s + " windowed frame, shadows, nothing moving").c_str(), still);
    std::printf("%-60s %8.2f ms\n", (s + " windowed frame, no shadows").c_str(), none);
    for (auto [label, t] : {std::pair{" shadows drawn each frame / none", moving}, std::pair{" still shadows / none", still}})
      std::printf("%-60s %8.2fx  (target <= 1.5x)  %s\n", (s + label).c_str(), t / none, t / none <= 1.5 ? "ok" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunWithSummary(argc, argv, Summary); }
