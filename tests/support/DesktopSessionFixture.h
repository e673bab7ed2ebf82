#pragma once
// The desktop session exactly as the desktop runner opens it (the backend table's
// desktop entry), on SDL's offscreen video driver and dummy sound, fed real SDL events
// through SDL's own queue. A fixture says which scene to open in its constructor.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/lib/BackendTable.h"
#include "app/lib/GameSession.h"
#include "api/engine.h"

namespace kw::test {

class DesktopSessionFixture : public ::testing::Test {
 protected:
  DesktopSessionFixture(const char* scene, int warmFrames) : scene_(scene), warmFrames_(warmFrames) {}

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app::Options options;  // what `kerbwise` with no options gets, but in the fixture's scene
    options.scene = scene_;
    options.dataDir = ::testing::TempDir() + "kw-desktop-session-" + scene_;
    ASSERT_STREQ(app::BackendFor(options).name, "desktop");
    std::string error;
    session_ = app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    if (!session_) GTEST_SKIP() << "no offscreen window here: " << error;
    ASSERT_TRUE(session_->Boot());
    Frames(warmFrames_);
  }
  void TearDown() override {
    session_.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) session_->host().Frame();
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // A finger at a point in SDL's normalised coordinates (origin top left).
  static void Finger(Uint32 type, float x, float y, float dx = 0, float dy = 0, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    e.tfinger.pressure = 1;
    Push(e);
  }
  // A widget's centre in SDL's normalised coordinates.
  static void NormalisedCentre(const char* widget, float& x, float& y) {
    engine::Object* o = engine::UiSystem::FindWidget(widget);
    EXPECT_NE(o, nullptr) << widget;
    engine::Vector2 px = engine::UiSystem::CanvasToScreen(engine::UiSystem::WidgetCentre(*o));
    x = px.x / static_cast<float>(engine::Screen::width());
    y = 1.0f - px.y / static_cast<float>(engine::Screen::height());
  }
  static void FingerAt(Uint32 type, const char* widget) {
    float x = 0, y = 0;
    NormalisedCentre(widget, x, y);
    Finger(type, x, y);
  }

  std::unique_ptr<app::GameSession> session_;

 private:
  std::string scene_;
  int warmFrames_;
};

}  // namespace kw::test
