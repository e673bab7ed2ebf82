// The text size grows the controls with their texts: at 125 and 150 % a menu button and
// a dialog are laid out larger, so their captions are set at the full text size rather
// than shrunk back, and at 100 % again everything is where it was.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/ui/Layout.h"
#include "engine/render/TextLayout.h"
#include "game/menus/MenuFixture.h"
#include "platforms/sdl/SdlFont.h"

using namespace kw::engine;
namespace ui = kw::content::ui;

namespace {

class TextSizeLayoutTest : public kw::test::MenuFixture {
 protected:
  void SetUp() override {
    Device::Headless().width = 800;
    Device::Headless().height = 480;
    std::string error;
    ASSERT_TRUE(font_.Open(error)) << error;
  }
  void TearDown() override { UserSettings::SetInt("text.size", 100); }

  Rect RectOf(const char* path) {
    Object* o = Find(path);
    EXPECT_TRUE(o && o->activeInHierarchy()) << path;
    return o ? o->GetComponent<RectTransform>()->WorldRect() : Rect{};
  }
  // The pixel size the renderer sets the caption at in its box.
  int SetSize(const char* path) {
    Object* o = Find(path);
    auto* t = o ? o->GetComponent<Text>() : nullptr;
    if (!t) return 0;
    const float scale = UiSystem::ScaleFactor();
    const Rect r = o->GetComponent<RectTransform>()->WorldRect();
    const int want = static_cast<int>(std::lround(t->fontSize * scale * TextSize::Scale()));
    return TextLayout::FittingSize(font_, t->text, want, t->bold, r.w * scale, r.h * scale, 1);
  }
  int WantedSize(const char* path) {
    auto* t = Find(path)->GetComponent<Text>();
    return static_cast<int>(std::lround(t->fontSize * UiSystem::ScaleFactor() * TextSize::Scale()));
  }

  kw::engine::sdl::SdlFont font_;
};

TEST_F(TextSizeLayoutTest, ControlsGrowWithTheTextAndShrinkBack) {
  struct Control {
    const char* opens;    // pressed first (a dialog), or null
    const char* control;  // measured
    const char* caption;  // its text, set at the full size when grown
    float least;          // it grows at least this much (its neighbours leave it no more)
  };
  const Control controls[] = {
      {nullptr, "StartGame", "StartGame/Text", 1.1f},
      {"Quit", "QuitPanel/Panel", "QuitPanel/Panel/QuitNo/Text", 1.5f},
  };
  ASSERT_TRUE(ThroughSplash());
  for (const Control& c : controls) {
    SCOPED_TRACE(c.control);
    if (c.opens) {
      ASSERT_TRUE(Press(c.opens));
      StepFrames(2);
    }
    const Rect normal = RectOf(c.control);
    for (int percent : {125, 150}) {
      SCOPED_TRACE(percent);
      UserSettings::SetInt("text.size", percent);
      StepFrames(2);
      const Rect grown = RectOf(c.control);
      const float growth = grown.w / normal.w, wanted = static_cast<float>(percent) / 100.0f;
      EXPECT_GE(growth, std::min(wanted, c.least) - 0.01f) << "grows by " << growth;
      EXPECT_LE(growth, wanted + 0.01f);
      EXPECT_NEAR(grown.h / normal.h, growth, 0.01f) << "keeps its shape";
      EXPECT_TRUE(ui::FrameRect().Contains({grown.x, grown.y}) &&
                  ui::FrameRect().Contains({grown.x + grown.w, grown.y + grown.h}));
      EXPECT_EQ(SetSize(c.caption), WantedSize(c.caption)) << "the caption is shrunk to fit";
    }
    UserSettings::SetInt("text.size", 100);
    StepFrames(2);
    const Rect back = RectOf(c.control);
    EXPECT_FLOAT_EQ(back.w, normal.w);
    EXPECT_FLOAT_EQ(back.x, normal.x);
    EXPECT_FLOAT_EQ(back.y, normal.y);
  }
}

}  // namespace
