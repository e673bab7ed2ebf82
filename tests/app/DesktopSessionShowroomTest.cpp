// The showroom on the desktop session as the runner opens it (SDL's offscreen driver),
// fed real SDL finger events: a tap steps to the next vehicle, and one finger dragged
// over the open screen turns the orbit camera.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/menus/CharacterSelector.h"
#include "game/menus/MenuCamera.h"
#include "api/engine.h"
#include "support/DesktopSessionFixture.h"

namespace kw::test {
namespace {

using namespace engine;

class DesktopSessionShowroomTest : public DesktopSessionFixture {
 protected:
  DesktopSessionShowroomTest() : DesktopSessionFixture("garage", 3) {}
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
