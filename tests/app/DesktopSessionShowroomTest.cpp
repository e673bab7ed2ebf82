// The showroom on the desktop session as the runner opens it (SDL's offscreen driver),
// fed real SDL finger events: a tap steps to the next vehicle, and one finger dragged
// over the open screen turns the orbit camera.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/lib/BackendTable.h"
#include "app/lib/GameSession.h"
#include "game/menus/CharacterSelector.h"
#include "game/menus/MenuCamera.h"
#include "platform/engine.h"

namespace kw::test {
namespace {

using namespace engine;

class DesktopSessionShowroomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app::Options options;
    options.scene = "garage";
    options.dataDir = ::testing::TempDir() + "kw-showroom-touch";
    std::string error;
    session_ = app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    if (!session_) GTEST_SKIP() << "no offscreen window here: " << error;
    ASSERT_TRUE(session_->Boot());
    Frames(3);
  }
  void TearDown() override {
    session_.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session_->host().Frame();
  }
  // A point in SDL's normalised finger coordinates (origin top left).
  static void Finger(Uint32 type, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void FingerAt(Uint32 type, const char* widget) {
    Vector2 px = UiSystem::CanvasToScreen(UiSystem::WidgetCentre(*UiSystem::FindWidget(widget)));
    Finger(type, px.x / static_cast<float>(Screen::width()), 1.0f - px.y / static_cast<float>(Screen::height()));
  }
  std::unique_ptr<app::GameSession> session_;
};

TEST_F(DesktopSessionShowroomTest, ATapStepsToTheNextVehicleAndADragTurnsTheView) {
  auto* selector = FindObjectOfType<game::CharacterSelector>();
  auto* camera = FindObjectOfType<game::MenuCamera>();
  ASSERT_TRUE(selector && camera);
  FingerAt(SDL_FINGERDOWN, "Next");
  Frames(1);
  FingerAt(SDL_FINGERUP, "Next");
  Frames(2);
  EXPECT_EQ(selector->index, 1);

  const float yaw = camera->velX;
  Finger(SDL_FINGERDOWN, 0.5f, 0.35f);
  Frames(1);
  for (int i = 0; i < 10; ++i) {
    Finger(SDL_FINGERMOTION, 0.5f + 0.01f * static_cast<float>(i + 1), 0.35f, 0.01f, 0);
    Frames(1);
  }
  Finger(SDL_FINGERUP, 0.6f, 0.35f);
  Frames(2);
  EXPECT_TRUE(camera->allowTouchOrbit) << "a finger puts the camera in touch mode";
  EXPECT_GT(camera->velX, yaw + 5.0f) << "dragging right turns the view";
  EXPECT_EQ(selector->index, 1) << "the drag pressed nothing";
}

}  // namespace
}  // namespace kw::test
