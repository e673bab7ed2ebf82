// The test-drive scene, played headless through the whole game session.
#include "platform/carkit.h"
#include "support/GameFixture.h"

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

}  // namespace
}  // namespace kw::test
