// Every screen a player reaches, with every dialog and panel open, at the sizes phones
// and desktops give, with the top banners shown: each control is pressed through the
// real hit test (nothing covers it), sits in the frame (inside the safe margins, below
// the banner band), overlaps no other control and is at least a touch target on its
// short side; each text is at least the smallest type size and, in every shipped
// language and at every text size, is set at a size no smaller than small print that
// fits its box and lands inside the frame, measured with the game's own font at the
// screen's pixel size. In English at 100 % each line fits without wrapping.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/ui/Layout.h"
#include "content/ui/Ui.h"
#include "platforms/sdl/SdlFont.h"
#include "engine/render/TextLayout.h"
#include "game/ads/AdsCallerManager.h"
#include "game/level/ghost/LineOffer.h"
#include "game/level/run/finishscript.h"
#include "game/menus/MenuFixture.h"
#include "game/state/PrefKeys.h"

using namespace kw::engine;
namespace keys = kw::game::keys;
namespace ui = kw::content::ui;

namespace {

struct Size {
  int w, h;
  ScreenInsets cutouts{};
};
// Phones and desktops from 4:3 to 21:9, and a phone with a camera notch on its left.
const Size kSizes[] = {{800, 480},  {1280, 720},  {1920, 1080},           {2400, 1080},
                       {2560, 1080}, {1024, 768}, {2400, 1080, {96, 0, 0, 0}}};

// A screen size with the player's text size and language.
struct Case {
  Size size;
  int textSize = 100;
  const char* language = "en";
};
// Every size at every text size, in every shipped language or in English alone.
std::vector<Case> Cases(bool everyLanguage = true) {
  std::vector<Case> out;
  for (const Size& s : kSizes)
    for (int percent : TextSize::kChoices)
      for (const Translation::Language& lang : Translation::Languages())
        if (everyLanguage || std::string_view(lang.code) == "en") out.push_back({s, percent, lang.code});
  return out;
}
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const Size& s = info.param.size;
  return std::to_string(s.w) + "x" + std::to_string(s.h) + (s.cutouts.left > 0 ? "_notched" : "") + "_" +
         info.param.language + "_" + std::to_string(info.param.textSize);
}

class EveryScreenLayoutTest : public kw::test::MenuFixture, public ::testing::WithParamInterface<Case> {
 protected:
  using Open = std::function<void(EveryScreenLayoutTest&)>;
  struct Screen {
    const char* name;
    const char* scene;  // loaded afresh for the screen; null: stay in the screen before
    std::vector<std::pair<std::string_view, int>> prefs;
    Open open;
  };

  void SetUp() override {
    const Size& size = GetParam().size;
    Device::Headless().width = size.w;
    Device::Headless().height = size.h;
    Device::Headless().cutouts = size.cutouts;
    UserSettings::SetInt("text.size", GetParam().textSize);
    Translation::SetSearchPath({std::string(KW_BUILD_DIR) + "/locale"});
    ASSERT_TRUE(Translation::Use(GetParam().language));
    std::string error;
    ASSERT_TRUE(font_.Open(error)) << error;
  }
  void TearDown() override {
    Translation::Use("en");
    UserSettings::SetInt("text.size", 100);
  }
  static bool Plain() { return GetParam().textSize == 100 && std::string_view(GetParam().language) == "en"; }

  // Full-screen adverts that a screen asked for are closed as a player closes them.
  void SettleAds() {
    for (int i = 0; i < 4 && AdShowing(); ++i) CloseAd();
  }

  // The top-left banner and the small top banner, as the ad manager holds them.
  static std::vector<Object*> Banners() {
    std::vector<Object*> out;
    if (auto* ads = kw::game::AdsCallerManager::Instance())
      for (auto* b : {ads->bannerView.get(), ads->SmallBanner.get()})
        if (Object* o = b ? b->view() : nullptr) out.push_back(o);
    return out;
  }

  void ShowBanners() {
    auto* ads = kw::game::AdsCallerManager::Instance();
    ASSERT_NE(ads, nullptr);
    for (int f = 0; f < 600 && Banners().size() < 2; ++f) Frame();
    SettleAds();
    ads->ShowBanner();
    ads->ShowSmallBanner();
    Frame();
    ASSERT_EQ(Banners().size(), 2u) << "the banners did not load";
  }

  static bool IsAdvert(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
      if (p->name() == "AdsCanvas") return true;
    return false;
  }
  static bool Inside(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
      if (o == ancestor) return true;
    return false;
  }
  static Selectable* ControlOf(Object* o) {
    for (; o; o = o->parent())
      if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
  }
  static bool Within(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
  }
  static bool Overlap(const Rect& a, const Rect& b, float slack = 0.5f) {
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > slack &&
           std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > slack;
  }
  static std::string Describe(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
           std::to_string(static_cast<int>(r.w)) + " x " + std::to_string(static_cast<int>(r.h)) + ")";
  }

  template <class F>
  static void Walk(Object& o, F&& visit) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    visit(o);
    for (Transform* child : o.transform().children()) Walk(child->gameObject(), visit);
  }

  // `banners`: the top banners are on screen (every screen after the splash).
  void Check(const std::string& where, bool banners = true) {
    SCOPED_TRACE(where);
    UiSystem* uiSystem = UiSystem::Current();
    ASSERT_NE(uiSystem, nullptr);
    const Rect root = RectTransform::RootRect(), frame = ui::FrameRect();
    std::vector<Rect> bannerRects;
    for (Object* b : banners ? Banners() : std::vector<Object*>{}) {
      ASSERT_TRUE(b->activeInHierarchy()) << b->name() << " is not on screen";
      bannerRects.push_back(b->GetComponent<RectTransform>()->WorldRect());
    }
    ASSERT_EQ(bannerRects.size(), banners ? 2u : 0u);
    std::vector<Canvas*> canvases;
    UiSystem::CanvasesInDrawOrder(canvases);
    struct Placed {
      Object* control;
      Rect rect;
    };
    std::vector<Placed> inPlay, inks;
    int texts = 0;
    const float scale = UiSystem::ScaleFactor();
    for (Canvas* c : canvases) {
      if (IsAdvert(c->gameObject())) continue;
      Walk(c->gameObject(), [&](Object& o) {
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) return;
        const Rect r = rt->WorldRect();
        // Buttons, toggles and sliders, and drag controls (the steering wheel) short of
        // the full-screen orbit areas.
        auto* s = o.GetComponent<Selectable>();
        auto* drag = o.GetComponent<PointerEvents>();
        const bool control = (s && s->enabled()) ||
                             (drag && drag->enabled() && (r.w < root.w - 1 || r.h < root.h - 1));
        if (control) {
          Object* hit = uiSystem->Raycast(r.center());
          if (!Inside(hit, &o) || (s && ControlOf(hit) != s)) {
            // Under a modal layer (a dialog's full-screen dimmer, a panel's canvas) it is
            // out of play; under anything else (an advert, a neighbour) it is covered.
            bool modal = false;
            for (Object* p = hit; p && !modal && !IsAdvert(*hit); p = p->parent()) {
              auto* prt = p->GetComponent<RectTransform>();
              const Rect pr = prt ? prt->WorldRect() : Rect{};
              modal = pr.w >= root.w - 1 && pr.h >= root.h - 1 && !Inside(&o, p);
            }
            EXPECT_TRUE(modal) << o.name() << " is covered by " << (hit ? hit->name() : "nothing");
            return;
          }
          inPlay.push_back({&o, r});
        }
        auto* t = o.GetComponent<Text>();
        if (!t || !t->isActiveAndEnabled() || t->text.empty()) return;
        ++texts;
        EXPECT_GE(t->fontSize, ui::style::kSmall) << o.name() << " \"" << t->text << "\" is too small to read";
        const std::string shown = Translation::Text(t->text);
        const int px = std::max(1, static_cast<int>(std::lround(t->fontSize * scale)));
        if (Plain()) {
          // Each line on one line, as wide and as tall as its box allows.
          const FontMetrics fm = font_.Metrics(px, t->bold);
          int lines = 1;
          float width = 0, widest = 0;
          for (size_t i = 0; i < t->text.size();) {
            char32_t cp = TextLayout::NextCodepoint(t->text, i);
            if (cp == U'\n') {
              ++lines;
              widest = std::max(widest, width);
              width = 0;
              continue;
            }
            if (const GlyphInfo* g = font_.Glyph(cp, px, t->bold)) width += g->advance;
          }
          widest = std::max(widest, width);
          EXPECT_LE(widest, r.w * scale + 1.0f) << o.name() << " \"" << t->text << "\" is wider than its box";
          const float height =
              (fm.lineSkip > 0 ? fm.lineSkip : static_cast<float>(px)) * static_cast<float>(lines - 1) + fm.ascent -
              fm.descent;
          EXPECT_LE(height, r.h * scale + 2.0f) << o.name() << " \"" << t->text << "\" is taller than its box";
        }
        // Set as the renderer sets it: at the text size, smaller where it must be, never
        // below small print; its letters inside its box, in the frame, clear of the banners.
        const int want = std::max(1, static_cast<int>(std::lround(t->fontSize * scale * TextSize::Scale())));
        const int floor =
            std::max(1, static_cast<int>(std::lround(std::min(t->fontSize, TextSize::kSmallest) * scale)));
        const int set = TextLayout::FittingSize(font_, shown, want, t->bold, r.w * scale, r.h * scale, floor);
        std::vector<GlyphQuad> quads;
        TextLayout::Layout(font_, shown, want, t->bold, t->alignment, r.x * scale, r.y * scale, r.w * scale,
                           r.h * scale, quads, floor);
        if (quads.empty()) return;
        Rect ink{quads[0].x, quads[0].y, 0, 0};
        float x1 = ink.x, y1 = ink.y;
        for (const GlyphQuad& q : quads) {
          ink.x = std::min(ink.x, q.x);
          ink.y = std::min(ink.y, q.y);
          x1 = std::max(x1, q.x + q.w);
          y1 = std::max(y1, q.y + q.h);
        }
        ink = {ink.x / scale, ink.y / scale, (x1 - ink.x) / scale, (y1 - ink.y) / scale};
        EXPECT_TRUE(Within(ink, r, 2.0f / scale)) << o.name() << " \"" << shown << "\" at " << set << " px "
                                                  << Describe(ink) << " is clipped by its box " << Describe(r);
        EXPECT_TRUE(Within(ink, frame, 2.0f)) << o.name() << " \"" << t->text << "\" at " << Describe(ink)
                                              << " leaves the frame " << Describe(frame);
        // Shown unless a full-screen layer above it (a dialog's dimmer) hides it.
        bool hidden = false;
        for (Object* p = uiSystem->Raycast(ink.center()); p && !hidden; p = p->parent()) {
          auto* prt = p->GetComponent<RectTransform>();
          const Rect pr = prt ? prt->WorldRect() : Rect{};
          hidden = pr.w >= root.w - 1 && pr.h >= root.h - 1 && !Inside(&o, p);
        }
        if (!hidden) inks.push_back({&o, ink});
      });
    }
    EXPECT_GT(texts, 0);
    // No two shown texts run into each other (their words' cells, a line tall, may touch).
    for (size_t i = 0; i < inks.size(); ++i)
      for (size_t j = i + 1; j < inks.size(); ++j)
        EXPECT_FALSE(Overlap(inks[i].rect, inks[j].rect, 4.0f))
            << inks[i].control->name() << " " << Describe(inks[i].rect) << " runs into " << inks[j].control->name()
            << " " << Describe(inks[j].rect);
    for (size_t i = 0; i < inPlay.size(); ++i) {
      const Placed& a = inPlay[i];
      const std::string& name = a.control->name();
      EXPECT_TRUE(Within(a.rect, frame)) << name << " at " << Describe(a.rect) << " leaves the frame "
                                         << Describe(frame);
      for (const Rect& b : bannerRects) EXPECT_FALSE(Overlap(a.rect, b)) << name << " is under a banner";
      EXPECT_GE(std::min(a.rect.w, a.rect.h), ui::style::kTouch - 0.5f) << name << " is smaller than a fingertip";
      for (size_t j = i + 1; j < inPlay.size(); ++j) {
        const Placed& b = inPlay[j];
        if (Inside(a.control, b.control) ||
            Inside(b.control, a.control))
          continue;
        EXPECT_FALSE(Overlap(a.rect, b.rect)) << name << " " << Describe(a.rect) << " overlaps "
                                              << b.control->name() << " " << Describe(b.rect);
      }
    }
    // The keyboard focus goes to the screen's controls, never to an advert.
    driver().HoldKey(KeyCode::Down, kFrame);
    Frame();
    if (Selectable* s = uiSystem->focus().Shown()) { EXPECT_FALSE(IsAdvert(s->gameObject())) << "focus on an advert"; }
  }

  static kw::game::finishscript* Run() { return FindObjectOfType<kw::game::finishscript>(); }
  static Open Presses(std::vector<const char*> names) {
    return [names](EveryScreenLayoutTest& t) {
      for (const char* n : names) {
        ASSERT_TRUE(t.Press(n)) << n;
        t.StepSeconds(0.3f);
        t.SettleAds();
      }
    };
  }
  static Open Shows(Object* kw::game::finishscript::*canvas) {
    return [canvas](EveryScreenLayoutTest&) { (Run()->*canvas)->SetActive(true); };
  }
  static Open Activates(const char* name) {
    return [name](EveryScreenLayoutTest&) { UiSystem::FindWidget(name)->SetActive(true); };
  }

  kw::engine::sdl::SdlFont font_;
};

TEST_P(EveryScreenLayoutTest, EveryControlIsPressableAndEveryTextFits) {
  using FS = kw::game::finishscript;
  // A player well into the game: levels cleared, a vehicle bought, coins to spend.
  const std::vector<std::pair<std::string_view, int>> player = {
      {keys::kClear, 40}, {keys::kOnce, 1}, {keys::kLevel, 12}, {keys::kCoins, 12600}};
  auto hud = [](int control, int side) {
    return std::vector<std::pair<std::string_view, int>>{{keys::kLevel, 0}, {keys::kControl, control}, {keys::kLeftOrRight, side}};
  };
  const Screen screens[] = {
      {"main menu", "MainMenu", player, {}},
      {"main menu settings", nullptr, {}, Presses({"Settings"})},
      {"game settings", nullptr, {}, Presses({"MoreSettings"})},
      {"game settings, keys", nullptr, {}, Presses({"KeysTab"})},
      {"quit panel", "MainMenu", {}, Presses({"Quit"})},
      {"main menu loading", "MainMenu", {}, Activates("LoadongImagey")},
      {"level grid", "levelSelect", player, {}},
      {"level grid, last page", nullptr, {}, Presses({"PreviouisLEvel"})},
      {"level grid loading", "levelSelect", {}, Activates("LoadingObj")},
      {"showroom", "garage", {{keys::kCar, 0}}, {}},
      {"showroom, locked vehicle", nullptr, {}, Presses({"Next"})},
      {"showroom, not enough coins", "garage", {{keys::kCoins, 0}, {keys::kCar, 0}}, Presses({"Next", "Unlock"})},
      {"showroom loading", "garage", {}, Activates("LoadingPanel")},
      {"garage paint", "garage", player, Presses({"GoToModification"})},
      {"garage rims", nullptr, {}, Presses({"RimsTab"})},
      {"garage camber", nullptr, {}, Presses({"CamberTab"})},
      {"garage suspension", nullptr, {}, Presses({"SuspensionTab"})},
      {"garage pending change", nullptr, {}, Presses({"PaintTab", "PreviewPaint3"})},
      {"garage leave prompt", nullptr, {}, Presses({"Back"})},
      {"garage not enough coins", "garage", {{keys::kCoins, 0}},
       Presses({"GoToModification", "PreviewPaint3", "UnsavedBuyAll"})},
      {"level, wheel left", "1", hud(3, 2), {}},
      {"level, wheel right", "1", hud(3, 1), {}},
      {"level, buttons left", "1", hud(2, 2), {}},
      {"level, buttons right", "1", hud(2, 1), {}},
      {"level, tilt left", "1", hud(1, 2), {}},
      {"level, tilt right, mirror and frame rate", "1", hud(1, 1),
       [](EveryScreenLayoutTest&) {
         Run()->BackMirror->SetActive(true);
         UiSystem::FindWidget("HUDFPS")->SetActive(true);
       }},
      {"pause", "1", hud(3, 2), Presses({"pause"})},
      {"level settings", nullptr, {}, Presses({"SettingOPen"})},
      {"level game settings", "1", hud(3, 2), Presses({"pause", "GameSettingsOpen"})},
      {"level failed", "1", hud(3, 2), Shows(&FS::FailedCanvass)},
      {"level failed, the line offered", nullptr, {},
       [](EveryScreenLayoutTest&) {
         auto* offer = FindObjectOfType<kw::game::LineOffer>();
         offer->ShowTheLine->SetActive(true);
         offer->onOffer(true);
       }},
      {"level cleared", "1", hud(3, 2), Shows(&FS::ClearCanvas)},
      {"no advert notice", "1", hud(3, 2), Shows(&FS::NoAdAvailable)},
      {"level loading", "1", hud(3, 2), Shows(&FS::LoadingCanvas)},
      {"free drive, steering left", "Vertical", hud(3, 2), {}},
      {"free drive, buttons right", "Vertical", hud(2, 1), {}},
  };

  const std::string size = std::to_string(GetParam().size.w) + "x" + std::to_string(GetParam().size.h) + ", " +
                           GetParam().language + " at " + std::to_string(GetParam().textSize) + "%";
  // The splash comes before any advert.
  ASSERT_TRUE(Boot("Splash"));
  StepSeconds(1.5f);
  Check("splash at " + size, false);
  ASSERT_TRUE(WaitForScene("MainMenu"));
  ShowBanners();
  for (const Screen& s : screens) {
    if (s.scene) {
      for (auto& [key, value] : s.prefs) Prefs::SetInt(key, value);
      SceneManager::LoadScene(s.scene);
      StepSeconds(0.5f);
      SettleAds();
      ASSERT_EQ(SceneName(), s.scene) << s.name;
    }
    if (s.open) s.open(*this);
    StepFrames(2);
    SettleAds();
    Check(std::string(s.name) + " at " + size);
  }
}

// Controls anchored to an edge keep their distance to that edge (of the frame) at every
// size: Back and the balance at the top corners, the steering at the left edge and the
// pedals at the right, whatever the aspect.
// Where a control sits does not hang on the language.
class EdgeControlsTest : public EveryScreenLayoutTest {};

TEST_P(EdgeControlsTest, EdgeControlsStayAtTheirEdges) {
  struct Edge {
    const char* scene;
    int control;  // stored scheme, for the level
    const char* widget;
    bool left;     // measured from the left edge, else the right
    float inset;   // units from the frame's edge
  };
  const Edge edges[] = {
      {"garage", 3, "back", true, 0},          {"garage", 3, "Coins", false, 0},
      {"levelSelect", 3, "back", true, 0},     {"1", 3, "SteeringWheel", true, 7},
      {"1", 3, "Race", false, 7},              {"1", 2, "Left", true, 17},
      {"1", 3, "pause", false, 0},             {"Vertical", 3, "Race", false, 0},
  };
  ASSERT_TRUE(ThroughSplash());
  for (const Edge& e : edges) {
    SCOPED_TRACE(std::string(e.scene) + " " + e.widget);
    Prefs::SetInt(keys::kControl, e.control);
    Prefs::SetInt(keys::kLeftOrRight, 2);
    SceneManager::LoadScene(e.scene);
    StepSeconds(0.3f);
    SettleAds();
    Object* o = Find(e.widget);
    ASSERT_TRUE(o && o->activeInHierarchy());
    const Rect r = o->GetComponent<RectTransform>()->WorldRect(), frame = ui::FrameRect();
    const float inset = e.left ? r.x - frame.x : frame.x + frame.w - (r.x + r.w);
    EXPECT_NEAR(inset, e.inset, 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreenLayoutTest, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Sizes, EdgeControlsTest, ::testing::ValuesIn(Cases(false)), CaseName);

}  // namespace
