// Driving: throttle, gears, brake, steering, wheel geometry and repeatability.
#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "carkit/CarFixture.h"

namespace kw::test {
namespace {

using namespace kw::engine;
using kit::CarController;
using kit::WheelPosition;

class CarControllerTest : public CarFixture {};

TEST_F(CarControllerTest, SettlesOnItsSpringsAndThrottleDrivesForward) {
  CarController* car = CarOnGround();
  // At rest with the default suspension the hubs stand where the wheel objects are.
  EXPECT_NEAR(car->transform().position().y, kWheelRadius, 0.03f);
  for (auto p : {WheelPosition::FrontLeft, WheelPosition::RearRight}) EXPECT_TRUE(car->wheelState(p).grounded);
  EXPECT_EQ(car->direction(), 1);

  Drive(car, 1, 0, 0, 3);
  Vector3 p = car->transform().position();
  EXPECT_GT(p.z, 5.0f);
  EXPECT_LT(std::fabs(p.x), 0.1f);
  EXPECT_GT(car->speedKmh(), 15.0f);
  EXPECT_GT(car->wheelState(WheelPosition::RearLeft).spinDegrees, 360.0f);  // the wheels rolled

  Drive(car, 1, 0, 0, 10);  // held to the forward limit
  EXPECT_LT(car->speedKmh(), car->tuning.maxSpeedKmh + 2.0f);
  EXPECT_GT(car->speedKmh(), car->tuning.maxSpeedKmh - 5.0f);
}

// A parked car must read as stopped: anything deciding "stopped" or showing speed
// reads the body's velocity after the step, not only its position.
TEST_F(CarControllerTest, ParkedCarReadsStillEveryStep) {
  CarController* car = CarOnGround();
  Rigidbody* rb = car->rigidbody();
  ASSERT_NE(rb, nullptr);
  const Vector3 start = car->transform().position();
  float worstSpeed = 0, worstKmh = 0, worstDrift = 0;
  for (int i = 0; i < 100; ++i) {  // 2 s
    Steps(1);
    worstSpeed = std::max(worstSpeed, rb->velocity().Magnitude());
    worstKmh = std::max(worstKmh, std::fabs(car->speedKmh()));
    worstDrift = std::max(worstDrift, Vector3::Distance(car->transform().position(), start));
  }
  EXPECT_LT(worstSpeed, 0.02f);
  EXPECT_LT(worstKmh, 0.02f * 3.6f);
  EXPECT_LT(worstDrift, 0.002f);
  for (auto p : {WheelPosition::FrontLeft, WheelPosition::RearRight}) EXPECT_TRUE(car->wheelState(p).grounded);
}

TEST_F(CarControllerTest, GearChangeToReverseTakesItsTimeThenBacksUp) {
  CarController* car = CarOnGround();
  car->ChangeGear(-1);
  EXPECT_TRUE(car->changingGear());
  EXPECT_EQ(car->direction(), 1);  // still forward until the change is done
  Drive(car, 1, 0, 0, car->tuning.gearChangeSeconds * 0.5f);
  EXPECT_EQ(car->direction(), 1);
  EXPECT_NEAR(car->transform().position().z, 0.0f, 0.02f);  // no drive during the change
  Drive(car, 1, 0, 0, car->tuning.gearChangeSeconds * 0.5f + 0.02f);
  EXPECT_FALSE(car->changingGear());
  EXPECT_EQ(car->direction(), -1);

  Drive(car, 1, 0, 0, 6);
  EXPECT_LT(car->transform().position().z, -4.0f);
  EXPECT_LT(car->speedKmh(), 0.0f);
  EXPECT_LT(-car->speedKmh(), car->tuning.maxReverseKmh + 1.5f);

  car->ChangeGear(1);  // and forward again
  car->ChangeGear(1);
  Steps(30);
  EXPECT_EQ(car->direction(), 1);
}

TEST_F(CarControllerTest, BrakeStopsTheCarWithinABound) {
  CarController* car = CarOnGround();
  Drive(car, 1, 0, 0, 4);
  float v = car->speedKmh();
  ASSERT_GT(v, 25.0f);
  float z0 = car->transform().position().z;
  Drive(car, 0, 1, 0, 4);
  EXPECT_EQ(car->brakeInput(), 1.0f);
  EXPECT_LT(std::fabs(car->speedKmh()), 0.5f);
  // v² / 2a with a = brakeForce / mass, plus some slack for the springs.
  float ms = v / 3.6f;
  float bound = ms * ms / (2.0f * car->tuning.brakeForce / car->tuning.mass) * 1.4f;
  EXPECT_LT(car->transform().position().z - z0, bound);
  EXPECT_GT(car->transform().position().z - z0, 0.3f * bound);

  // Released, a coasting car slows by itself.
  Drive(car, 1, 0, 0, 2);
  float coasting = car->speedKmh();
  Drive(car, 0, 0, 0, 3);
  EXPECT_LT(car->speedKmh(), coasting - 2.0f);
}

TEST_F(CarControllerTest, SteeringTurnsLeftAndRight) {
  struct Case {
    float steer;
    float sign;  // of the heading change and the sideways move
  };
  Ground()->transform().SetLocalScale({20, 1, 20});
  for (const Case c : {Case{-1, -1}, Case{1, 1}}) {
    CarController* car = BuildCar("Car", {0, kWheelRadius + 0.02f, 0});
    Steps(50);
    float x0 = car->transform().position().x;
    Drive(car, 0.6f, 0, c.steer, 3);
    EXPECT_GT(c.sign * Heading(car), 20.0f) << c.steer;
    EXPECT_GT(c.sign * (car->transform().position().x - x0), 1.0f) << c.steer;
    // The front visual wheels show the steering; the rear ones do not.
    EXPECT_NEAR(c.sign * car->wheelState(WheelPosition::FrontLeft).steerDegrees, car->tuning.maxSteerAngle, 0.5f);
    Transform* frontTyre = car->wheel(WheelPosition::FrontLeft)->visualWheel;
    Transform* rearTyre = car->wheel(WheelPosition::RearLeft)->visualWheel;
    Vector3 frontAxle = frontTyre->rotation() * Vector3::Right();
    Vector3 rearAxle = rearTyre->rotation() * Vector3::Right();
    float between = std::acos(std::clamp(Vector3::Dot(frontAxle, rearAxle), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    EXPECT_NEAR(between, car->tuning.maxSteerAngle, 2.0f) << c.steer;
    car->gameObject().SetActive(false);
  }
}

TEST_F(CarControllerTest, CamberAndSuspensionChangeTheWheelsItDrivesOn) {
  CarController* car = CarOnGround();
  auto track = [car] {
    return car->wheelState(WheelPosition::FrontRight).contactPointWS.x -
           car->wheelState(WheelPosition::FrontLeft).contactPointWS.x;
  };
  float height0 = car->transform().position().y;
  float track0 = track();

  // Longer suspension lifts the body by the difference.
  kit::CarKit::SetFrontSuspensionDistance(car, 0.25f);
  kit::CarKit::SetRearSuspensionDistance(car, 0.25f);
  Steps(100);
  EXPECT_NEAR(car->transform().position().y - height0, 0.25f - kit::WheelCollider::kReferenceSuspension, 0.03f);

  // Camber on the front only: its contact patches move out, the wheel stands shorter.
  kit::CarKit::SetFrontCamber(car, 10.0f);
  Steps(50);
  float out = 2 * kWheelRadius * std::sin(10.0f * Mathf::Deg2Rad);
  EXPECT_NEAR(track() - track0, out, 0.03f);
  EXPECT_NEAR(car->wheelState(WheelPosition::FrontLeft).radius, kWheelRadius * std::cos(10.0f * Mathf::Deg2Rad), 1e-4f);
  EXPECT_NEAR(car->wheelState(WheelPosition::RearLeft).radius, kWheelRadius, 1e-4f);
  // The visual front tyres lean their tops in.
  Vector3 leftUp = car->wheel(WheelPosition::FrontLeft)->visualWheel->rotation() * Vector3::Up();
  Vector3 rightUp = car->wheel(WheelPosition::FrontRight)->visualWheel->rotation() * Vector3::Up();
  EXPECT_GT(leftUp.x, 0.1f);
  EXPECT_LT(rightUp.x, -0.1f);
  // Null vehicles are ignored.
  kit::CarKit::SetRearCamber(nullptr, 5.0f);
}

TEST_F(CarControllerTest, FrozenOrKinematicVehicleStaysPut) {
  CarController* car = CarOnGround();
  Drive(car, 1, 0, 0, 1);
  car->rigidbody()->SetConstraints(RigidbodyConstraints::FreezeAll);
  Vector3 p = car->transform().position();
  Drive(car, 1, 0, 0, 2);
  EXPECT_LT(Vector3::Distance(car->transform().position(), p), 1e-3f);
  car->rigidbody()->SetConstraints(RigidbodyConstraints::None);
  car->rigidbody()->SetIsKinematic(true);
  Drive(car, 1, 0, 0, 2);
  EXPECT_LT(Vector3::Distance(car->transform().position(), p), 1e-3f);
  EXPECT_EQ(car->rigidbody()->velocity(), Vector3{});  // not a NaN from a massless chassis
  // Dynamic again, it drives on.
  car->rigidbody()->SetIsKinematic(false);
  Drive(car, 1, 0, 0, 2);
  EXPECT_GT(car->transform().position().z, p.z + 1.0f);
}

TEST_F(CarControllerTest, AnotherRaycasterCanStandInForTheGround) {
  // An invisible floor at y = 1: no colliders anywhere.
  struct Floor : kit::VehicleRaycaster {
    int casts = 0;
    bool CastRay(Vector3 from, Vector3 to, const Rigidbody*, kit::WheelRayHit& hit) override {
      ++casts;
      if (!(from.y >= 1.0f && to.y < 1.0f)) return false;
      hit.fraction = (from.y - 1.0f) / (from.y - to.y);
      hit.pointWS = from + (to - from) * hit.fraction;
      hit.normalWS = Vector3::Up();
      return true;
    }
  } floor;
  CarController* car = BuildCar("Car", {0, 1 + kWheelRadius + 0.05f, 0});
  car->SetRaycaster(&floor);
  Steps(100);
  EXPECT_NEAR(car->transform().position().y, 1 + kWheelRadius, 0.03f);
  EXPECT_GE(floor.casts, 4 * 90);  // a ray per wheel per step
}

// One scripted drive: start, corner, reverse, stop, with a cone in the way.
Vector3 ScriptedDrive(CarFixture& f, Runtime& rt) {
  rt.RegisterScene("lot", 0, [] {
    auto* g = Object::Create("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {100, 1, 100};
    auto* cone = Object::Create("Cone");
    cone->transform().SetPosition({1.5f, 0.4f, 9});
    cone->AddComponent<BoxCollider>()->size = {0.4f, 0.8f, 0.4f};
    cone->AddComponent<Rigidbody>()->SetMass(4);
    CarFixture::BuildCar("Car", {0, CarFixture::kWheelRadius + 0.02f, 0});
  });
  rt.Boot("lot");
  auto* car = FindObjectOfType<CarController>();
  f.Drive(car, 1, 0, 0.3f, 3);
  f.Drive(car, 0, 1, 0, 1);
  car->ChangeGear(-1);
  f.Drive(car, 0.8f, 0, -0.5f, 3);
  f.Drive(car, 0, 0.5f, 0, 2);
  return car->transform().position();
}

TEST_F(CarControllerTest, TwoRunsOfTheSameDriveEndBitForBitAlike) {
  Vector3 a = ScriptedDrive(*this, runtime());
  Vector3 b = ScriptedDrive(*this, runtime());
  EXPECT_GT(Vector3::Distance(a, Vector3{}), 3.0f);  // it went somewhere
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

}  // namespace
}  // namespace kw::test
