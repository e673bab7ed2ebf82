// The desktop session exactly as the desktop runner opens it (the backend table's
// desktop entry, on SDL's offscreen video driver), fed real SDL events through SDL's own
// queue: a click, a tap and a key reach the game once each, as they do for a player.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/lib/BackendTable.h"
#include "platforms/sdl/DesktopBackends.h"
#include "api/engine.h"
#include "support/DesktopSessionFixture.h"

namespace kw::test {
namespace {

using namespace engine;

// Counts the frames in which a key went down.
class KeyDownCounter : public Behaviour {
 public:
  KeyCode key = KeyCode::R;
  int downs = 0;
  void Update() override { downs += Input::GetKeyDown(key) ? 1 : 0; }
};

class DesktopSessionTest : public DesktopSessionFixture {
 protected:
  DesktopSessionTest() : DesktopSessionFixture("MainMenu", 2) {}

  // A widget's centre in window coordinates (SDL's: origin top left).
  SDL_Point WindowPoint(const char* widget, float& fx, float& fy) {
    NormalisedCentre(widget, fx, fy);
    auto& desktop = dynamic_cast<sdl::DesktopBackends&>(session_->host().backends());
    int w = 0, h = 0;
    SDL_GetWindowSize(desktop.window().handle(), &w, &h);
    return {static_cast<int>(fx * static_cast<float>(w)), static_cast<int>(fy * static_cast<float>(h))};
  }
  int* CountClicks(const char* widget) {
    auto counter = std::make_shared<int>(0);
    counters_.push_back(counter);
    UiSystem::FindWidget(widget)->GetComponent<Button>()->AddListener([counter] { ++*counter; });
    return counter.get();
  }

  std::vector<std::shared_ptr<int>> counters_;
};

TEST_F(DesktopSessionTest, AMouseClickOverAButtonFiresItOnce) {
  int* clicks = CountClicks("OnPressButton");
  float fx, fy;
  SDL_Point p = WindowPoint("OnPressButton", fx, fy);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = p.x;
  e.motion.y = p.y;
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = p.x;
  e.button.y = p.y;
  Push(e);
  Frames(1);
  EXPECT_EQ(*clicks, 0) << "the action comes on release";
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);
  Frames(3);
  EXPECT_EQ(*clicks, 1);
}

TEST_F(DesktopSessionTest, AFingerTapPressesTheButtonUnderIt) {
  int* clicks = CountClicks("Pro");
  float fx, fy;
  WindowPoint("Pro", fx, fy);
  Finger(SDL_FINGERDOWN, fx, fy, 0, 0, 4);
  Frames(1);
  Finger(SDL_FINGERUP, fx, fy, 0, 0, 4);
  Frames(3);
  EXPECT_EQ(*clicks, 1);
}

TEST_F(DesktopSessionTest, AKeyDownIsSeenInExactlyOneFrame) {
  auto* counter = Object::Create("Key Counter")->AddComponent<KeyDownCounter>();
  Frames(1);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_r;
  e.key.keysym.scancode = SDL_SCANCODE_R;
  Push(e);
  Frames(4);
  EXPECT_EQ(counter->downs, 1);
  EXPECT_TRUE(Input::GetKey(KeyCode::R)) << "held until released";
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  Push(e);
  Frames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::R));
}

TEST_F(DesktopSessionTest, GoingToTheBackgroundAndBackIsSeenByTheGame) {
  struct Case {
    Uint32 away, back;
    SDL_WindowEventID awayWindow, backWindow;
  };
  const Case cases[] = {{SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND, SDL_WINDOWEVENT_NONE, SDL_WINDOWEVENT_NONE},
                        {SDL_WINDOWEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = c.away;
    e.window.event = static_cast<Uint8>(c.awayWindow);
    Push(e);
    Frames(1);
    EXPECT_FALSE(Application::isFocused()) << c.away;
    e.type = c.back;
    e.window.event = static_cast<Uint8>(c.backWindow);
    Push(e);
    Frames(1);
    EXPECT_TRUE(Application::isFocused()) << c.back;
  }
}

TEST(BackendTableTest, APlayerGetsTheDesktopAndTheHeadlessEntryIsLastAndTakenByName) {
  app::Options player;
  EXPECT_STREQ(app::BackendFor(player).name, "desktop");
  app::Options headless;
  headless.headless = true;
  EXPECT_STREQ(app::BackendFor(headless).name, "headless");
  auto table = app::Backends();
  ASSERT_FALSE(table.empty());
  EXPECT_STREQ(table.back().name, "headless");
  EXPECT_EQ(app::FindBackend("android"), nullptr);
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// The picture quality the player chooses reaches the renderer at the next frame, and
// every step shows the same picture: the scaled-up scene fills the window as the full
// one does, with the UI over it.
TEST_F(DesktopSessionTest, EveryQualityStepDrawsTheSamePictureAtItsOwnCost) {
  auto& desktop = dynamic_cast<sdl::DesktopBackends&>(session_->host().backends());
  gl::GlRenderer& gl = desktop.gl();
  auto picture = [&](QualityChoice choice, std::vector<uint8_t>& rgba, int& w, int& h) {
    RenderQuality::SetChoice(choice);
    Frames(2);
    ASSERT_TRUE(gl.ReadScreen(rgba, w, h));
  };
  std::vector<uint8_t> high, low;
  int w = 0, h = 0, lw = 0, lh = 0;
  picture(QualityChoice::High, high, w, h);
  EXPECT_EQ(gl.sceneWidth(), w);
  const QualityStep& lowStep = RenderQuality::kSteps[RenderQuality::kLow];
  picture(QualityChoice::Low, low, lw, lh);
  ASSERT_EQ(lw, w);
  ASSERT_EQ(lh, h);
  EXPECT_EQ(gl.multisamples(), 0);
  EXPECT_EQ(gl.sceneWidth(), static_cast<int>(std::lround(static_cast<float>(w) * lowStep.scale)));
  EXPECT_EQ(gl.sceneHeight(), static_cast<int>(std::lround(static_cast<float>(h) * lowStep.scale)));
  // Softer, but the same picture: in each quarter of the window the mean colour
  // differs by little (a scene drawn into the wrong corner would differ by a lot).
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    double sumHigh = 0, sumLow = 0;
    long n = 0;
    for (int y = (q / 2) * h / 2; y < (q / 2 + 1) * h / 2; y += 3)
      for (int x = (q % 2) * w / 2; x < (q % 2 + 1) * w / 2; x += 3) {
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        for (int c = 0; c < 3; ++c) {
          sumHigh += high[i + static_cast<size_t>(c)];
          sumLow += low[i + static_cast<size_t>(c)];
        }
        ++n;
      }
    EXPECT_NEAR(sumLow / static_cast<double>(n), sumHigh / static_cast<double>(n), 6.0);
  }
  RenderQuality::SetChoice(QualityChoice::Auto);
}

}  // namespace
}  // namespace kw::test
