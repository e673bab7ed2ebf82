// The showroom's orbit camera and the pointer-drag event, on a bare engine with input
// written by hand, one frame at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/menus/InputManager.h"
#include "game/menus/MenuCamera.h"
#include "support/EngineFixture.h"

using namespace kw::engine;
using kw::game::InputManager;
using kw::game::MenuCamera;

namespace {

// Gives each test one camera and one target standing away from the origin, so that a view computed
// without the target's position would show up as a wrong offset.
class MenuCameraTest : public kw::test::EngineFixture {
 protected:
  MenuCameraTest() {
    target_ = Object::Create("Target");
    target_->transform().SetPosition({1, 0.5f, 2});
    cam_ = Object::Create("Camera")->AddComponent<MenuCamera>();
    // Set before the first frame, because a camera without a target skips its input and its
    // movement.
    cam_->target = &target_->transform();
  }
  // One frame with this input: the pointer moved by (dx, dy) pixels ("Mouse X" and
  // "Mouse Y" read a tenth of that), the secondary button as given, scroll notches.
  void MouseFrame(float dx, float dy, bool secondary, float notches = 0, float dt = kFrame) {
    InputState& s = Input::State();
    // Comes before the new values are written, so they belong to the frame run at the end.
    s.BeginFrame();
    s.mouseDelta = {dx, dy};
    s.SetMouseButton(1, secondary);
    s.scrollNotches = notches;
    Frame(dt);
  }
  // Touch movement is given in pixels per finger, and unlike the mouse axes it is not scaled to a
  // tenth.
  void TouchFrame(std::vector<Touch> touches) {
    InputState& s = Input::State();
    s.BeginFrame();
    s.touches = std::move(touches);
    Frame();
  }
  Object* target_;
  MenuCamera* cam_;
};

TEST(MenuCameraClampTest, ClampAngleWrapsOneTurnThenClamps) {
  struct Case {
    // At most one turn is taken off or added before the limits apply: -370 becomes -10, while 725
    // becomes 365 and not 5. Exactly 360 or -360 is left alone, as only angles beyond a full turn
    // are changed.
    float angle, min, max, expected;
  } cases[] = {{30, -20, 80, 30},   {100, -20, 80, 80},  {-30, -20, 80, -20}, {-370, -20, 80, -10},
               {370, -20, 80, 10},  {-700, -400, 400, -340}, {725, -400, 400, 365}, {360, -400, 400, 360},
               {-360, -400, 400, -360}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(MenuCamera::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(MenuCameraTest, StartsFromItsDefaultsAndGlidesToTheStartingView) {
  EXPECT_FLOAT_EQ(cam_->zoomMultiplier, 8);
  EXPECT_FLOAT_EQ(cam_->xSpeed, 120);
  EXPECT_FLOAT_EQ(cam_->ySpeed, 120);
  EXPECT_FLOAT_EQ(cam_->yMinLimit, -20);
  EXPECT_FLOAT_EQ(cam_->yMaxLimit, 80);
  EXPECT_FLOAT_EQ(cam_->distanceMin, 0.5f);
  EXPECT_FLOAT_EQ(cam_->distanceMax, 15);
  EXPECT_FALSE(cam_->allowTouchOrbit);
  MouseFrame(0, 0, false);
  // velX and velY hold the requested yaw and pitch in degrees, not speeds; x and y are the angles
  // shown, which follow them.
  EXPECT_FLOAT_EQ(cam_->velX, -4);
  EXPECT_FLOAT_EQ(cam_->velY, 18);
  EXPECT_TRUE(cam_->canOrbit);
  // Each frame covers the frame time's share of what is left: 1/60 the first frame.
  EXPECT_NEAR(cam_->y, 18.0f / 60.0f, 1e-4f);
  EXPECT_NEAR(cam_->x, -4.0f / 60.0f, 1e-4f);
  // Ten seconds of frames without input, enough for the shown angles to settle on the request.
  for (int i = 0; i < 600; ++i) MouseFrame(0, 0, false);
  EXPECT_NEAR(cam_->x, -4, 1e-3f);
  EXPECT_NEAR(cam_->y, 18, 1e-3f);
  // Behind the target along the view direction, at distance 5, looking at it.
  Vector3 offset = cam_->transform().position() - target_->transform().position();
  EXPECT_NEAR(offset.Magnitude(), 5.0f, 1e-3f);
  Vector3 f = cam_->transform().forward();
  // A result of -1 means the view direction points exactly opposite to the offset, so the camera
  // faces the target.
  EXPECT_NEAR(Vector3::Dot(f, offset.Normalized()), -1.0f, 1e-4f);
  // Looking down makes f.y negative, hence the sign change to get a positive pitch.
  EXPECT_NEAR(std::asin(-f.y) * Mathf::Rad2Deg, 18.0f, 0.01f);
  EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, -4.0f, 0.01f);
}

TEST_F(MenuCameraTest, DragsTurnTheRequestWithinThePitchLimits) {
  MouseFrame(0, 0, false);
  MouseFrame(10, 0, true);  // "Mouse X" 1: 120 x 0.02 = 2.4 degrees
  EXPECT_NEAR(cam_->velX, -4 + 2.4f, 1e-4f);
  // Each frame asks for 5 x 120 x 0.02 = 12 degrees, so 18 passes 80 on the sixth frame and the
  // remaining frames press against the limit.
  for (int i = 0; i < 200; ++i) MouseFrame(0, -50, true);  // pointer down: pitch up
  EXPECT_FLOAT_EQ(cam_->velY, 80);
  // The shown pitch moves toward a request that is already limited, so it stays within the limit
  // too.
  EXPECT_LE(cam_->y, 80);
  for (int i = 0; i < 200; ++i) MouseFrame(0, 50, true);
  EXPECT_FLOAT_EQ(cam_->velY, -20);
  for (int i = 0; i < 300; ++i) MouseFrame(0, 0, false);
  EXPECT_NEAR(cam_->y, -20, 1e-3f);
  // Yaw is never wrapped or limited.
  for (int i = 0; i < 200; ++i) MouseFrame(100, 0, true);
  EXPECT_GT(cam_->velX, 4000);
  // Moving the pointer without the secondary button turns nothing.
  float before = cam_->velX;
  MouseFrame(100, 100, false);
  EXPECT_FLOAT_EQ(cam_->velX, before);
}

TEST_F(MenuCameraTest, OutsideTheDragAreaDragsDoNothingButTheGlideGoesOn) {
  MouseFrame(0, 0, false);
  cam_->MouseOverRectTransform(false);
  float y0 = cam_->y;
  // The button is held and the pointer moves, so only the closed drag area keeps the request
  // unchanged.
  for (int i = 0; i < 30; ++i) MouseFrame(50, 50, true);
  EXPECT_FLOAT_EQ(cam_->velX, -4);
  EXPECT_FLOAT_EQ(cam_->velY, 18);
  EXPECT_GT(cam_->y, y0) << "still gliding toward the last request";
  cam_->MouseOverRectTransform(true);
  // The request continues from -4 by 2.4 degrees, which shows that the ignored drags were not
  // saved up.
  MouseFrame(10, 0, true);
  EXPECT_NEAR(cam_->velX, -1.6f, 1e-4f);
}

TEST_F(MenuCameraTest, TouchModeOrbitsWithOneMovingFingerOnly) {
  cam_->allowTouchOrbit = true;
  MouseFrame(0, 0, false);
  // Ten pixels turn by 10 x 120 x 0.02 = 24 degrees, ten times what the same mouse movement gives.
  TouchFrame({{0, TouchPhase::Moved, {500, 500}, {10, 0}}});
  EXPECT_NEAR(cam_->velX, -4 + 10 * 120 * 0.02f, 1e-3f);
  float vx = cam_->velX;
  TouchFrame({{0, TouchPhase::Stationary, {510, 500}, {}}});
  EXPECT_FLOAT_EQ(cam_->velX, vx) << "a resting finger adds nothing";
  // The first finger does move here, so the unchanged yaw is due to the second finger alone.
  TouchFrame({{0, TouchPhase::Moved, {520, 500}, {10, 5}}, {1, TouchPhase::Began, {900, 300}, {}}});
  EXPECT_FLOAT_EQ(cam_->velX, vx) << "a second finger stops the orbit";
  // In touch mode the secondary mouse button does nothing.
  MouseFrame(100, 0, true);
  EXPECT_FLOAT_EQ(cam_->velX, vx);
}

TEST_F(MenuCameraTest, ScrollChangesTheDistanceWhichSettlesInsideTheRange) {
  MouseFrame(0, 0, false);
  MouseFrame(0, 0, false, 1);  // "Mouse ScrollWheel" 0.1 x 8: 0.8 nearer
  EXPECT_NEAR(cam_->requestedDistance(), 4.2f, 1e-4f);
  // Five notches bring the request 0.5 x 8 = 4 nearer. The limit is applied before the frame's own
  // scroll, so each later frame starts from 0.5 and ends at -3.5.
  for (int i = 0; i < 20; ++i) MouseFrame(0, 0, false, 5);
  EXPECT_NEAR(cam_->requestedDistance(), 0.5f - 4.0f, 1e-3f) << "may pass the limit by one frame's scroll";
  // A frame without scroll applies the limit and adds nothing, so the request rests exactly on
  // 0.5.
  MouseFrame(0, 0, false);
  EXPECT_FLOAT_EQ(cam_->requestedDistance(), 0.5f);
  for (int i = 0; i < 40; ++i) MouseFrame(0, 0, false, -5);
  MouseFrame(0, 0, false);
  EXPECT_FLOAT_EQ(cam_->requestedDistance(), 15);
  // The actual distance glides after the request as the angles do, so it needs time to arrive.
  for (int i = 0; i < 900; ++i) MouseFrame(0, 0, false);
  EXPECT_NEAR(cam_->distance, 15, 1e-3f);
}

TEST_F(MenuCameraTest, ALongFrameCompletesTheGlideAndSetValuesRequestsAView) {
  MouseFrame(0, 0, false);
  // Takes yaw first, then pitch, and changes only the request; the next frame moves the view.
  cam_->SetValues(90, 30);
  // A frame of 1.5 seconds would cover more than the whole remaining way. The share is capped at
  // one, so the view lands on the request without overshooting.
  MouseFrame(0, 0, false, 0, 1.5f);
  EXPECT_FLOAT_EQ(cam_->x, 90);
  EXPECT_FLOAT_EQ(cam_->y, 30);
  Vector3 f = cam_->transform().forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, 90.0f, 0.01f);
}

TEST_F(MenuCameraTest, WithoutATargetTheCameraNeitherMovesNorReadsInput) {
  cam_->target = nullptr;
  cam_->transform().SetPosition({7, 7, 7});
  MouseFrame(0, 0, false);
  for (int i = 0; i < 30; ++i) MouseFrame(50, 50, true, 3);
  // The starting request is set even without a target, while the shown yaw stays 0 and drags and
  // scroll are ignored.
  EXPECT_FLOAT_EQ(cam_->velX, -4);
  EXPECT_FLOAT_EQ(cam_->x, 0);
  EXPECT_FLOAT_EQ(cam_->requestedDistance(), 5);
  EXPECT_EQ(cam_->transform().position(), (Vector3{7, 7, 7}));
}

TEST_F(MenuCameraTest, InputManagerRaisesPointerDragsWhileThePrimaryButtonIsHeld) {
  auto* im = Object::Create("Input")->AddComponent<InputManager>();
  std::vector<std::pair<float, float>> got;
  // The event is static and outlives this test, while the callback refers to a local vector. It
  // must be removed through this handle before the test ends.
  auto handle = InputManager::MouseMoved->Subscribe([&](float x, float y) { got.emplace_back(x, y); });
  InputState& s = Input::State();
  s.BeginFrame();
  s.mouseDelta = {20, -10};
  Frame();
  EXPECT_TRUE(got.empty()) << "no button, no event";
  s.BeginFrame();
  s.SetMouseButton(0, true);
  s.mouseDelta = {20, -10};
  Frame();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FLOAT_EQ(got[0].first, 2.0f);
  EXPECT_FLOAT_EQ(got[0].second, -1.0f);
  s.BeginFrame();
  s.SetMouseButton(0, false);
  // Larger than before, so a value wrongly taken without the button would be visible in xMovement.
  s.mouseDelta = {40, 40};
  Frame();
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FLOAT_EQ(im->xMovement(), 2.0f) << "frames without the button leave the values";
  InputManager::MouseMoved->Unsubscribe(handle);
  s.BeginFrame();
  // The button is held again, so an event would be due; the unchanged count shows that the
  // callback is gone.
  s.SetMouseButton(0, true);
  Frame();
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(InputManager::MouseMoved->empty());
}

}  // namespace
