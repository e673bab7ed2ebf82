// Text layout of a typical screen in each shipped language: every text of the main menu
// and the garage (their dialogs and the settings screen included) in the player's
// language, shaped with HarfBuzz through SDL_ttf and laid out in its box at 1280 x 720,
// as the renderer does each frame. Cold: a fresh font, so every word is shaped and put
// in the atlas (the frame after a language or text-size change). Warm: the words are
// cached, the cost of a steady frame (budget: no heap allocation).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "api/engine.h"
#include "app/lib/GameSession.h"
#include "engine/render/TextLayout.h"
#include "platforms/sdl/SdlFont.h"
#include "support/AllocCounter.h"

using namespace kw::engine;
using kw::engine::sdl::SdlFont;

namespace {

struct Placed {
  std::string text;  // as shown, in the language
  int px, minPx;
  bool bold;
  TextAnchor alignment;
  Rect box;  // pixels
};

void Collect(Object& o, float scale, std::vector<Placed>& out) {
  if (auto* t = o.GetComponent<Text>(); t && !t->text.empty())
    if (auto* rt = o.GetComponent<RectTransform>()) {
      const Rect r = rt->WorldRect();
      out.push_back({Translation::Text(t->text), static_cast<int>(std::lround(t->fontSize * scale)),
                     static_cast<int>(std::lround(std::min(t->fontSize, TextSize::kSmallest) * scale)), t->bold,
                     t->alignment, Rect{r.x * scale, r.y * scale, r.w * scale, r.h * scale}});
    }
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), scale, out);
}

// Every text the two screens hold, shown or not, in `language`.
const std::vector<Placed>& Texts(const char* language) {
  static std::vector<Placed> texts;
  static std::string collected;
  if (collected == language) return texts;
  collected = language;
  texts.clear();
  Device::Headless().width = 1280;
  Device::Headless().height = 720;
  kw::app::Options options;
  options.headless = true;
  std::string error;
  auto session = kw::app::GameSession::Open(
      options, kw::app::GameSession::Setup{.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
  Translation::SetSearchPath({std::string(KW_BUILD_DIR) + "/locale"});
  Translation::Use(language);
  for (const char* scene : {"MainMenu", "garage"}) {
    session->runtime().Boot(scene);
    for (int i = 0; i < 30; ++i) session->runtime().Frame(1.0f / 60.0f);
    const float scale = UiSystem::ScaleFactor();
    for (Canvas* c : std::vector<Canvas*>(Canvas::Live().begin(), Canvas::Live().end()))
      Collect(c->gameObject(), scale, texts);
  }
  return texts;
}

void LayOut(SdlFont& font, const std::vector<Placed>& texts, std::vector<GlyphQuad>& quads) {
  quads.clear();
  for (const Placed& t : texts)
    TextLayout::Layout(font, t.text, t.px, t.bold, t.alignment, t.box.x, t.box.y, t.box.w, t.box.h, quads, t.minPx);
}

void Report(benchmark::State& state, const std::vector<Placed>& texts, const std::vector<GlyphQuad>& quads) {
  state.counters["texts"] = static_cast<double>(texts.size());
  state.counters["words"] = static_cast<double>(quads.size());
}

void BM_ScreenTextsCold(benchmark::State& state, const char* language) {
  const auto& texts = Texts(language);
  std::vector<GlyphQuad> quads;
  for (auto _ : state) {
    state.PauseTiming();
    auto font = std::make_unique<SdlFont>();
    std::string error;
    if (!font->Open(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.ResumeTiming();
    LayOut(*font, texts, quads);
    benchmark::DoNotOptimize(quads.data());
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  Report(state, texts, quads);
}

void BM_ScreenTextsWarm(benchmark::State& state, const char* language) {
  const auto& texts = Texts(language);
  SdlFont font;
  std::string error;
  if (!font.Open(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<GlyphQuad> quads;
  quads.reserve(4096);
  LayOut(font, texts, quads);
  kw::bench::AllocScope allocs;
  int64_t frames = 0;
  for (auto _ : state) {
    LayOut(font, texts, quads);
    benchmark::DoNotOptimize(quads.data());
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs.Count()) / static_cast<double>(frames);
  Report(state, texts, quads);
}

BENCHMARK_CAPTURE(BM_ScreenTextsCold, en, "en")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ScreenTextsCold, de, "de")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ScreenTextsCold, es, "es")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ScreenTextsWarm, en, "en")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenTextsWarm, de, "de")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScreenTextsWarm, es, "es")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
