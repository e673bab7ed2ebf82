// How the catalogue's vehicles answer the keys on a flat lot: a keyboard player must be
// able to stop where they mean to.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "content/vehicles/VehicleBuilder.h"
#include "api/carkit.h"
#include "engine/physics/PhysicsFixture.h"

namespace kw::test {
namespace {

using engine::KeyCode;
using engine::Input;
using engine::Vector3;

class DrivingFeelTest : public PhysicsFixture {
 protected:
  DrivingFeelTest() {
    Input::State() = {};
    Ground()->transform().SetLocalScale({20, 1, 20});  // 800 m square
  }
  ~DrivingFeelTest() override {
    Input::State() = {};
    kit::CarKit::RegisterPlayerVehicle(nullptr);
  }
  kit::CarController* Park(int vehicle, float x = 0) {
    engine::Object* v = content::BuildVehicle(vehicle);
    v->transform().SetPosition({x, 0.05f, -300});
    auto* car = v->GetComponent<kit::CarController>();
    kit::CarKit::RegisterPlayerVehicle(car);
    Steps(100);
    return car;
  }
  void Keys(std::initializer_list<KeyCode> down) {
    for (KeyCode k : {KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right}) Input::State().SetKey(k, false);
    for (KeyCode k : down) Input::State().SetKey(k, true);
  }
  float Along(kit::CarController* car) { return car->transform().position().z; }
};

struct Brake {
  float kmh;          // speed when Up is let go
  float coastMetres;  // no key held: stops within
  float downMetres;   // Down held: stops within
};

// Released at 10 and 20 km/h, the van and the minibus as well as the small car stop
// within a car's length or two; Down stops them within a metre or three and then backs
// up without rolling on first.
TEST_F(DrivingFeelTest, LettingGoOrHoldingDownStopsShortThenDownReverses) {
  const Brake cases[] = {{10, 2.0f, 1.0f}, {20, 7.0f, 3.0f}};
  float lane = -60;
  for (int vehicle : {0, 5, 7}) {
    for (const Brake& c : cases) {
      for (bool down : {false, true}) {
        SCOPED_TRACE(testing::Message() << "vehicle " << vehicle << " at " << c.kmh << " km/h, " << (down ? "Down" : "no key"));
        auto* car = Park(vehicle, lane += 8);
        Keys({KeyCode::Up});
        for (int n = 0; car->speedKmh() < c.kmh && n < 500; ++n) Steps(1);
        ASSERT_GE(car->speedKmh(), c.kmh);
        const float from = Along(car);
        Keys(down ? std::initializer_list<KeyCode>{KeyCode::Down} : std::initializer_list<KeyCode>{});
        int steps = 0;
        while (car->speedKmh() > 0.3f && steps < 1000) {
          Steps(1);
          ++steps;
        }
        const float stopped = Along(car) - from;
        EXPECT_LT(stopped, down ? c.downMetres : c.coastMetres);
        if (down) {
          // On from the stop: the gear changes and the car backs up, never forward again.
          float furthest = Along(car);
          while (car->speedKmh() > -1.0f && steps < 1000) {
            Steps(1);
            ++steps;
            furthest = std::max(furthest, Along(car));
          }
          EXPECT_EQ(car->gear(), -1);
          EXPECT_LT(car->speedKmh(), -1.0f);
          EXPECT_LT(steps * kStep, 2.0f) << "seconds from pressing Down to backing up";
          EXPECT_LT(furthest - from - stopped, 0.05f) << "rolled on after the stop";
        }
        Keys({});
        car->gameObject().SetActive(false);
      }
    }
  }
}

// A held arrow key: full lock at parking speed, and at the top speed a turn that pulls
// well under the tyres' grip (no whip round, no lean), for the light car and the heavy ones.
TEST_F(DrivingFeelTest, AHeldArrowTurnsFullyWhenSlowAndGentlyWhenFast) {
  float lane = -60;
  for (int vehicle : {0, 5, 7}) {
    SCOPED_TRACE(testing::Message() << "vehicle " << vehicle);
    auto* car = Park(vehicle, lane += 8);
    Keys({KeyCode::Up});
    while (car->speedKmh() < 5.0f) Steps(1);
    Keys({KeyCode::Right});
    Steps(25);
    EXPECT_NEAR(car->wheelState(kit::WheelPosition::FrontLeft).steerDegrees, car->tuning.maxSteerAngle, 0.5f);
    Keys({KeyCode::Up});
    Steps(300);
    ASSERT_GT(car->speedKmh(), car->tuning.maxSpeedKmh - 2.0f);
    Keys({KeyCode::Up, KeyCode::Right});
    float sideways = 0, lowestUp = 1;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      sideways = std::max(sideways, std::fabs(car->rigidbody()->angularVelocity().y * car->speedKmh() / 3.6f));
      lowestUp = std::min(lowestUp, car->transform().up().y);
    }
    EXPECT_LT(sideways, 6.0f) << "m/s² pulled sideways";
    EXPECT_GT(lowestUp, 0.98f) << "the body leaned over";
    Keys({});
    car->gameObject().SetActive(false);
  }
}

}  // namespace
}  // namespace kw::test
