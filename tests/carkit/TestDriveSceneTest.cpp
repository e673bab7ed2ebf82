// The test-drive scene, played headless through the whole game session.
#include "api/carkit.h"
#include "support/GameFixture.h"
#include "platforms/headless/NullRenderer.h"

namespace kw::test {
namespace {

using namespace kw::engine;

class TestDriveSceneTest : public GameFixture {
 protected:
  ~TestDriveSceneTest() override {
    Input::State() = {};
    kit::CarKit::SetMobileControlMode(0);
  }
};

TEST_F(TestDriveSceneTest, DrivesOnTheLotAndTheZoneLogsEntering) {
  ASSERT_TRUE(Boot("testdrive"));
  kit::CarController* car = kit::CarKit::GetPlayerVehicle();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->gameObject().name(), "Hatchback");
  StepSeconds(1.5f);
  // Resting on its wheels: the origin is on the ground at the reference travel, and the
  // stock (shorter) travel its look record applies lowers it by the difference.
  float travel = car->wheel(kit::WheelPosition::RearLeft)->suspensionDistance;
  EXPECT_NEAR(car->transform().position().y, travel - kit::WheelCollider::kReferenceSuspension, 0.03f);
  Vector3 rest = car->transform().position();
  StepSeconds(0.5f);
  EXPECT_LT(Vector3::Distance(car->transform().position(), rest), 0.01f);  // settled, not creeping

  Input::State().SetKey(KeyCode::W, true);
  StepSeconds(2);
  Input::State().SetKey(KeyCode::W, false);
  EXPECT_GT(car->transform().position().z, 3.0f);
  Object* cam = Object::FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_LT(cam->transform().position().z, car->transform().position().z);  // following behind

  // Parked in the zone and driven out again, the zone logs both.
  car->transform().SetPosition({-6, 0.05f, -8});
  car->rigidbody()->SetVelocity({});
  StepSeconds(0.5f);
  EXPECT_TRUE(LogHas("Zone entered by Hatchback."));
  car->transform().SetPosition({0, 0.05f, 0});
  StepSeconds(0.5f);
  EXPECT_TRUE(LogHas("Zone left by Hatchback."));

  // The mode button cycles the kit's control mode and the shown controls follow.
  ASSERT_TRUE(Press("Canvas/Mode"));
  StepFrames(2);
  EXPECT_EQ(kit::CarKit::MobileControlMode(), 1);
  EXPECT_FALSE(Find("Canvas/Left")->activeSelf());
  EXPECT_TRUE(Find("Canvas/Gas")->activeSelf());
}

// The on-screen controls' faces follow what they control.
TEST_F(TestDriveSceneTest, ControlsShowGearPressAndWheelTurn) {
  ASSERT_TRUE(Boot("testdrive"));
  kit::CarController* car = kit::CarKit::GetPlayerVehicle();
  ASSERT_NE(car, nullptr);
  StepSeconds(0.5f);

  // Holding the on-screen gas drives forward and shades its pedal.
  auto* gas = Find("Canvas/Gas")->GetComponent<Button>();
  auto* pedal = Find("Canvas/Gas/Icon")->GetComponent<Image>();
  ASSERT_NE(pedal->sprite, nullptr);
  EXPECT_EQ(pedal->sprite->name, "gas_pedal");
  gas->SetPressed(true);
  StepSeconds(1.5f);
  EXPECT_LT(pedal->color.r, 1.0f);
  EXPECT_GT(car->transform().position().z, 1.0f);
  EXPECT_NE(Find("Canvas/Speed/Value")->GetComponent<Text>()->text, "0");
  gas->SetPressed(false);
  StepFrames(1);
  EXPECT_EQ(pedal->color.r, 1.0f);

  // The gear face dims while the gearbox changes, then shows reverse.
  auto* gearFace = Find("Canvas/Gear")->GetComponent<Image>();
  EXPECT_EQ(gearFace->sprite->name, "gear_forward");
  ASSERT_TRUE(Press("Canvas/Gear"));
  StepFrames(1);
  EXPECT_TRUE(car->changingGear());
  EXPECT_LT(gearFace->color.a, 1.0f);
  StepSeconds(1);
  EXPECT_EQ(car->direction(), -1);
  EXPECT_EQ(gearFace->sprite->name, "gear_reverse");
  EXPECT_EQ(gearFace->color.a, 1.0f);

  // A quarter turn clockwise draws the wheel turned, and its rim mark with it from the
  // top to the right; let go, it springs back to straight.
  kit::CarKit::SetMobileControlMode(2);
  StepFrames(1);
  Object* wheel = Find("Canvas/Steering Wheel");
  ASSERT_TRUE(wheel->activeInHierarchy());
  auto* events = wheel->GetComponent<PointerEvents>();
  Vector2 c = wheel->GetComponent<RectTransform>()->WorldRect().center();
  PointerEventData e;
  e.position = e.pressPosition = c + Vector2{0, 100};
  for (auto& f : events->onDown) f(e);
  e.position = c + Vector2{100, 0};
  for (auto& f : events->onDrag) f(e);
  StepFrames(2);
  EXPECT_NEAR(wheel->GetComponent<kit::SteeringWheel>()->angle(), 90.0f, 0.5f);
  auto* markImage = Find("Canvas/Steering Wheel/Top Mark")->GetComponent<Image>();
  auto* wheelImage = wheel->GetComponent<Image>();
  // The drawn records of the wheel and its mark, found by their sprites' textures.
  auto drawn = [&](const Image* image) -> const UiDraw* {
    const UiDraw* found = nullptr;
    for (const UiDraw& d : session().nullRenderer()->lastFrame().ui)
      if (d.texture == &image->sprite->texture && d.color == image->color) found = &d;
    return found;
  };
  const RenderFrame& frame = session().nullRenderer()->lastFrame();
  Vector2 centre = c * frame.uiScale;
  const UiDraw* w = drawn(wheelImage);
  const UiDraw* m = drawn(markImage);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(w->rotation, -90.0f, 0.5f);
  EXPECT_NEAR(m->rotation, -90.0f, 0.5f);
  EXPECT_NEAR(m->Center().x - centre.x, 150.0f * frame.uiScale, 2.0f);
  EXPECT_NEAR(m->Center().y - centre.y, 0.0f, 2.0f);
  for (auto& f : events->onUp) f(e);
  StepSeconds(0.5f);
  w = drawn(wheelImage);
  m = drawn(markImage);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(w->rotation, 0.0f, 0.5f);
  EXPECT_NEAR(m->Center().x - centre.x, 0.0f, 1.0f);
  EXPECT_NEAR(m->Center().y - centre.y, 150.0f * frame.uiScale, 1.0f);
}

}  // namespace
}  // namespace kw::test
