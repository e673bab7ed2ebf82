// UI event dispatch over a busy canvas: 200 widgets (10 panels of 20 buttons, plus a
// drag area under them all: 201 widgets), with the mouse hovering and two fingers down, one holding
// a button and one dragging. Reports the cost of one frame's pointer poll.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "api/engine.h"
#include "support/AllocCounter.h"

using namespace kw::engine;

namespace {

struct Scene {
  Scene() {
    runtime = std::make_unique<Runtime>();
    Input::State() = InputState{};
    Object* canvas = Object::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    Object* area = Object::Create("DragArea", canvas);
    auto* art = area->AddComponent<RectTransform>();
    art->anchorMin = {0, 0};
    art->anchorMax = {1, 1};
    art->sizeDelta = {0, 0};
    area->AddComponent<Image>();
    area->AddComponent<PointerEvents>()->onDrag.push_back([this](const PointerEventData& d) { dragged += d.delta.x; });
    int widgets = 1;
    for (int p = 0; p < 10; ++p) {
      Object* panel = Object::Create("Panel", area);
      auto* prt = panel->AddComponent<RectTransform>();
      prt->anchorMin = prt->anchorMax = prt->pivot = {0, 0};
      prt->sizeDelta = {180, 1040};
      prt->SetAnchoredPosition({20.0f + 190.0f * p, 20});
      panel->AddComponent<Image>()->raycastTarget = false;
      ++widgets;
      for (int b = 0; b < 19; ++b) {
        Object* o = Object::Create("Button", panel);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {160, 48};
        rt->SetAnchoredPosition({10, 10.0f + 54.0f * b});
        o->AddComponent<Image>();
        o->AddComponent<Button>()->AddListener([this] { ++clicks; });
        ++widgets;
      }
    }
    count = widgets;
  }
  std::unique_ptr<Runtime> runtime;
  UiSystem ui;
  float dragged = 0;
  int clicks = 0;
  int count = 0;
};

void BM_UiPointerFrame(benchmark::State& state) {
  Scene scene;
  auto& in = Input::State();
  in.touches = {{0, TouchPhase::Began, {110, 80}, {}}, {1, TouchPhase::Began, {1500, 1050}, {}}};
  in.mousePosition = {900, 500};
  scene.ui.PollInput();
  int frame = 0;
  for (auto _ : state) {
    in.BeginFrame();
    ++frame;
    // The mouse wanders over the buttons; finger 1 drags back and forth; finger 0 holds.
    in.mousePosition = {200.0f + static_cast<float>(frame % 1400), 300.0f + static_cast<float>(frame % 500)};
    in.touches[1].phase = TouchPhase::Moved;
    in.touches[1].position.x = 1500.0f + static_cast<float>((frame % 40) - 20) * 3.0f;
    scene.ui.PollInput();
  }
  state.counters["widgets"] = scene.count;
  benchmark::DoNotOptimize(scene.dragged);
}
BENCHMARK(BM_UiPointerFrame);

// Menus idle: the mouse rests over a button and a finger holds another; nothing moves.
void BM_UiIdleFrame(benchmark::State& state) {
  Scene scene;
  auto& in = Input::State();
  in.touches = {{0, TouchPhase::Began, {110, 80}, {}}};
  in.mousePosition = {900, 500};
  for (int i = 0; i < 3; ++i) {
    scene.ui.PollInput();
    in.BeginFrame();
  }
  long frames = 0;
  kw::bench::AllocScope allocs;  // budget: 0
  for (auto _ : state) {
    in.BeginFrame();
    scene.ui.PollInput();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs.Count()) / static_cast<double>(frames);
  state.counters["widgets"] = scene.count;
}
BENCHMARK(BM_UiIdleFrame);

void BM_UiRaycast(benchmark::State& state) {
  Scene scene;
  float x = 0;
  for (auto _ : state) {
    x = x > 1900 ? 0 : x + 7;
    benchmark::DoNotOptimize(scene.ui.Raycast({x, 500}));
  }
  state.counters["widgets"] = scene.count;
}
BENCHMARK(BM_UiRaycast);

}  // namespace

BENCHMARK_MAIN();
