/*
 * Puts together a car from engine objects and advances it in whole physics steps, so that a test
 * can give inputs and then read where the car went. CarOnGround() widens the ground, builds the
 * car and lets it settle; Drive() then sets the inputs once and steps with them held. Keyboard
 * state, control mode and player vehicle are shared by the whole process, so they are reset around
 * each test.
 */
#pragma once
// A flat lot and a plain test car (a box body on four wheels), stepped one physics
// step per frame.
#include <string>

#include "engine/physics/PhysicsFixture.h"
#include "api/carkit.h"

namespace kw::test {

class CarFixture : public PhysicsFixture {
 public:
  static constexpr float kWheelRadius = 0.34f;

  CarFixture() {
    engine::Input::State() = {};
    kit::CarKit::SetMobileControlMode(0);
  }
  // The constructor does not clear the player vehicle, so this is what keeps one test's car out of
  // the next.
  ~CarFixture() override {
    engine::Input::State() = {};
    kit::CarKit::RegisterPlayerVehicle(nullptr);
    kit::CarKit::SetMobileControlMode(0);
  }

  // The root sits at hub height, and so do the wheel objects.
  static kit::CarController* BuildCar(const std::string& name, engine::Vector3 at, bool external = true) {
    auto* root = engine::Object::Create(name);
    root->transform().SetPosition(at);
    root->AddComponent<engine::Rigidbody>();
    auto* car = root->AddComponent<kit::CarController>();
    // True for cars driven through SetInput(); tests of keys and on-screen controls pass false.
    car->externalInput = external;
    auto* body = engine::Object::Create("Body", root);
    body->transform().SetLocalPosition({0, 0.35f, 0});
    // Spans 0.05 to 0.65 above the root, so the underside is 0.39 above the ground at hub height
    // 0.34.
    body->AddComponent<engine::BoxCollider>()->size = {1.7f, 0.6f, 4.0f};
    const kit::WheelPosition order[] = {kit::WheelPosition::FrontLeft, kit::WheelPosition::FrontRight,
                                        kit::WheelPosition::RearLeft, kit::WheelPosition::RearRight};
    for (kit::WheelPosition p : order) {
      auto* w = engine::Object::Create("Wheel", root);
      auto* wc = w->AddComponent<kit::WheelCollider>();
      wc->position = p;
      wc->radius = kWheelRadius;
      w->transform().SetLocalPosition({wc->isLeft() ? -0.8f : 0.8f, 0, wc->isFront() ? 1.3f : -1.3f});
      auto* visual = engine::Object::Create("Tyre", root);
      wc->visualWheel = &visual->transform();
      // The enum value is the index, so the building order does not matter.
      car->wheels[static_cast<size_t>(p)] = wc;
    }
    return car;
  }

  kit::CarController* CarOnGround(bool external = true) {
    Ground()->transform().SetLocalScale({20, 1, 20});  // 800 m square
    auto* car = BuildCar("Car", {0, kWheelRadius + 0.02f, 0}, external);
    Steps(100);  // settle on the springs
    return car;
  }

  void Drive(kit::CarController* car, float throttle, float brake, float steer, float seconds) {
    car->SetInput(throttle, brake, steer);
    // Adding 0.5 rounds to the nearest step: 3 s at 0.02 s gives 150 even if the division lands
    // just below.
    Steps(static_cast<int>(seconds / kStep + 0.5f));
  }
  static float Heading(kit::CarController* car) {
    engine::Vector3 f = car->transform().forward();
    // 0 along +z, 90 along +x, negative to the left.
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
  }
};

}  // namespace kw::test
