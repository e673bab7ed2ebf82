// The kit's registry, on-screen controls, keyboard and camera.
#include "engine/core/Runtime.h"
#include "carkit/CarFixture.h"

namespace kw::test {
namespace {

using namespace kw::engine;
using kit::CarController;
using kit::CarKit;

class CarKitTest : public CarFixture {
 public:
  // A canvas with every on-screen control, as a driving screen builds it.
  kit::MobileControls* BuildControls() {
    auto* canvas = Object::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->sizeDelta = {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    // The controls get a size but no position, so they lie on top of each other. That is fine here
    // because the tests call buttons and handlers directly and never hit them by screen position.
    auto control = [canvas](const char* name) {
      auto* o = Object::Create(name, canvas);
      o->AddComponent<RectTransform>()->sizeDelta = {200, 200};
      return o;
    };
    auto* mc = canvas->AddComponent<kit::MobileControls>();
    mc->gasPedal = control("Gas")->AddComponent<Button>();
    mc->brakePedal = control("Brake")->AddComponent<Button>();
    mc->leftButton = control("Left")->AddComponent<Button>();
    mc->rightButton = control("Right")->AddComponent<Button>();
    mc->steeringWheel = control("Wheel")->AddComponent<kit::SteeringWheel>();
    mc->joystick = control("Joystick")->AddComponent<kit::Joystick>();
    mc->gearButton = control("Gear")->AddComponent<Button>();
    mc->Awake();  // built outside a scene: hook the gear button now
    return mc;
  }
  // Only the joystick cases give a press point, since their drag is measured from it; the steering
  // wheel ones leave it at the origin.
  static PointerEventData At(Vector2 p, Vector2 press = {}) {
    PointerEventData e;
    e.position = p;
    e.pressPosition = press;
    return e;
  }
  // Calls just the handlers already in the list, so a component must have hooked itself up before
  // this runs; with an empty list nothing happens.
  static void Fire(std::vector<std::function<void(const PointerEventData&)>>& list, const PointerEventData& e) {
    for (auto& f : list) f(e);
  }
};

TEST_F(CarKitTest, RegisteredVehicleIsTheOneControlsSettersAndCameraActOn) {
  Ground()->transform().SetLocalScale({20, 1, 20});
  // Both cars take their input from the kit rather than SetInput(), so registration alone decides
  // which one the Up key moves.
  CarController* a = BuildCar("A", {-5, kWheelRadius + 0.02f, 0}, false);
  CarController* b = BuildCar("B", {5, kWheelRadius + 0.02f, 0}, false);
  auto* camObj = Object::Create("Camera");
  camObj->AddComponent<Camera>();
  auto* cam = camObj->AddComponent<kit::VehicleCamera>();
  Steps(50);
  EXPECT_EQ(CarKit::GetPlayerVehicle(), nullptr);

  CarKit::RegisterPlayerVehicle(b);
  Input::State().SetKey(KeyCode::Up, true);
  Steps(100);
  EXPECT_GT(b->transform().position().z, 2.0f);
  EXPECT_NEAR(a->transform().position().z, 0.0f, 0.05f);
  EXPECT_EQ(a->throttleInput(), 0.0f);
  EXPECT_EQ(b->throttleInput(), 1.0f);
  // The camera sits behind B, at its distance and height.
  Vector3 offset = camObj->transform().position() - b->transform().position();
  EXPECT_NEAR(offset.x, 0.0f, 0.3f);
  EXPECT_LT(offset.z, -2.5f);
  EXPECT_NEAR(offset.y, cam->height, 0.3f);

  CarKit::SetFrontCamber(CarKit::GetPlayerVehicle(), 6.0f);
  CarKit::SetRearSuspensionDistance(CarKit::GetPlayerVehicle(), 0.2f);
  // The front setter must leave the rear wheels alone, and neither setter may touch the car that
  // is not registered.
  EXPECT_EQ(b->wheel(kit::WheelPosition::FrontRight)->camber, 6.0f);
  EXPECT_EQ(b->wheel(kit::WheelPosition::RearLeft)->suspensionDistance, 0.2f);
  EXPECT_EQ(b->wheel(kit::WheelPosition::RearLeft)->camber, 0.0f);
  EXPECT_EQ(a->wheel(kit::WheelPosition::FrontRight)->camber, 0.0f);

  // Switching to A hands it the keys; B coasts.
  CarKit::RegisterPlayerVehicle(a);
  // Up has been held since before the switch, so A has to pick up a key that is already down, not
  // a new press. 150 steps are 3 s.
  Steps(150);
  EXPECT_GT(a->transform().position().z, 2.0f);
  EXPECT_EQ(b->throttleInput(), 0.0f);
  EXPECT_LT(Vector3::Distance(camObj->transform().position(), a->transform().position()), 5.0f);

  // A destroyed vehicle leaves the registry empty.
  Object::Destroy(&a->gameObject());
  // The registry is read only after a step has run, which gives the destruction time to take
  // effect.
  Steps(1);
  EXPECT_EQ(CarKit::GetPlayerVehicle(), nullptr);
}

TEST_F(CarKitTest, ControlsOfTheCurrentModeAreShownAndRead) {
  kit::MobileControls* mc = BuildControls();
  struct Case {
    int mode;
    // gas also stands for the brake pedal and left for the right button, as each pair is shown and
    // hidden together.
    bool gas, left, wheel, joystick;
  };
  const Case cases[] = {{0, true, true, false, false},
                        {1, true, false, false, false},
                        {2, true, false, true, false},
                        {3, false, false, false, true}};
  for (const Case& c : cases) {
    CarKit::SetMobileControlMode(c.mode);
    // The controls need a frame under the new mode before their visibility is read.
    Frame(kStep);
    EXPECT_EQ(mc->gasPedal->gameObject().activeSelf(), c.gas) << c.mode;
    EXPECT_EQ(mc->brakePedal->gameObject().activeSelf(), c.gas) << c.mode;
    EXPECT_EQ(mc->leftButton->gameObject().activeSelf(), c.left) << c.mode;
    EXPECT_EQ(mc->rightButton->gameObject().activeSelf(), c.left) << c.mode;
    EXPECT_EQ(mc->steeringWheel->gameObject().activeSelf(), c.wheel) << c.mode;
    EXPECT_EQ(mc->joystick->gameObject().activeSelf(), c.joystick) << c.mode;
    EXPECT_TRUE(mc->gearButton->gameObject().activeSelf());
  }
  // The loop leaves mode 3 set, the highest in the table; asking for 7 must still read back as 3.
  CarKit::SetMobileControlMode(7);
  EXPECT_EQ(CarKit::MobileControlMode(), 3);

  // Buttons: pressed and held.
  CarKit::SetMobileControlMode(0);
  Frame(kStep);
  mc->gasPedal->SetPressed(true);
  mc->leftButton->SetPressed(true);
  kit::DriverInput in = CarKit::ReadDriverInput();
  EXPECT_EQ(in.throttle, 1.0f);
  EXPECT_EQ(in.steer, -1.0f);
  EXPECT_EQ(in.brake, 0.0f);
  mc->leftButton->SetPressed(false);
  // The gas pedal stays pressed here, and remains so through the tilt and steering wheel parts
  // below.
  mc->brakePedal->SetPressed(true);
  in = CarKit::ReadDriverInput();
  EXPECT_EQ(in.steer, 0.0f);
  EXPECT_EQ(in.brake, 1.0f);

  // Tilt: a quarter g sideways is half lock with the default sensitivity.
  CarKit::SetMobileControlMode(1);
  Frame(kStep);
  EXPECT_FALSE(mc->leftButton->gameObject().activeSelf());
  // Half lock at 0.25 means a gain of 2. The -2 further down would give -4 and has to be clamped
  // to -1.
  Input::State().acceleration = {0.25f, 0, -0.97f};
  EXPECT_NEAR(CarKit::ReadDriverInput().steer, 0.5f, 1e-5f);
  Input::State().acceleration = {-2, 0, 0};
  EXPECT_EQ(CarKit::ReadDriverInput().steer, -1.0f);
  EXPECT_EQ(CarKit::ReadDriverInput().throttle, 1.0f);  // the gas pedal is still held

  // Steering wheel: a quarter turn clockwise is half lock; it springs back when let go.
  CarKit::SetMobileControlMode(2);
  Frame(kStep);
  auto* events = mc->steeringWheel->gameObject().GetComponent<PointerEvents>();
  ASSERT_NE(events, nullptr);
  Vector2 c = mc->steeringWheel->gameObject().GetComponent<RectTransform>()->WorldRect().center();
  // The finger starts at the top of the wheel and goes by way of 45 degrees to 90. With half lock
  // at a quarter turn, full lock is at 180 degrees.
  Fire(events->onDown, At(c + Vector2{0, 100}));
  Fire(events->onDrag, At(c + Vector2{70, 70}));
  Fire(events->onDrag, At(c + Vector2{100, 0}));
  EXPECT_NEAR(mc->steeringWheel->angle(), 90.0f, 0.01f);
  EXPECT_NEAR(CarKit::ReadDriverInput().steer, 0.5f, 1e-4f);
  Fire(events->onUp, At(c + Vector2{100, 0}));
  // 30 steps are 0.6 s. The angle is compared with exactly 0, so the spring must land on the
  // centre and not merely approach it.
  Steps(30);
  EXPECT_EQ(mc->steeringWheel->angle(), 0.0f);
  EXPECT_EQ(CarKit::ReadDriverInput().steer, 0.0f);

  // Joystick: up drives, sideways steers, both within its radius.
  mc->gasPedal->SetPressed(false);
  mc->brakePedal->SetPressed(false);
  CarKit::SetMobileControlMode(3);
  Frame(kStep);
  auto* stick = mc->joystick->gameObject().GetComponent<PointerEvents>();
  Fire(stick->onDown, At({500, 500}, {500, 500}));
  // Clamping shortens the drag but keeps its direction: its length is about 247, so steer is 60 /
  // 247 = 0.24 and throttle 240 / 247 = 0.97.
  Fire(stick->onDrag, At({560, 740}, {500, 500}));  // 60 right, 240 up: clamped to the rim
  in = CarKit::ReadDriverInput();
  EXPECT_GT(in.throttle, 0.9f);
  EXPECT_NEAR(in.steer, 0.24f, 0.01f);
  Fire(stick->onUp, At({560, 740}, {500, 500}));
  // No frame runs between the release and this read, so letting go must centre the stick at once.
  EXPECT_EQ(CarKit::ReadDriverInput().throttle, 0.0f);
}

TEST_F(CarKitTest, CameraOrbitsUnderADragOnlyWhenOrbitIsOn) {
  CarController* car = CarOnGround();
  CarKit::RegisterPlayerVehicle(car);
  auto* area = Object::Create("Orbit Area")->AddComponent<PointerEvents>();
  auto* camObj = Object::Create("Camera");
  auto* cam = camObj->AddComponent<kit::VehicleCamera>();
  cam->orbitArea = area;
  // Half a second is 25 steps, so the 150 steps further down leave 2.5 s for the drift back.
  cam->orbitReturnDelay = 0.5f;
  // Gives the camera time to hook itself to the area, which is assigned only after the component
  // was added.
  Steps(5);
  PointerEventData drag;
  // 360 units for 90 degrees is a quarter of a degree per unit.
  drag.delta = {360, 0};  // 90 degrees at the default sensitivity
  Fire(area->onDrag, drag);
  EXPECT_NEAR(cam->orbitYaw(), 90.0f, 0.01f);
  Steps(2);
  // Swung round to the car's right side, still at its distance.
  Vector3 offset = camObj->transform().position() - car->transform().position();
  // The car faces +z, so a yaw of 90 takes the camera from negative z, behind the car, to negative
  // x.
  EXPECT_LT(offset.x, -1.0f);
  Steps(150);  // left alone, it drifts back behind
  EXPECT_NEAR(cam->orbitYaw(), 0.0f, 1.0f);
  EXPECT_LT(camObj->transform().position().z - car->transform().position().z, -2.5f);

  // With orbit off a drag changes nothing, but the yaw left from before, up to a degree, stays
  // until the next step sets it to exactly 0.
  cam->orbit = false;
  float before = cam->orbitYaw();
  Fire(area->onDrag, drag);
  EXPECT_EQ(cam->orbitYaw(), before);
  Steps(1);
  EXPECT_EQ(cam->orbitYaw(), 0.0f);
}

TEST_F(CarKitTest, KeyboardAndGearButtonChangeGear) {
  CarController* car = CarOnGround(false);
  kit::MobileControls* mc = BuildControls();
  CarKit::RegisterPlayerVehicle(car);
  Input::State().SetKey(KeyCode::R, true);
  Frame(kStep);
  Input::State().BeginFrame();  // R held, no longer pressed this frame
  // The direction changes only when the gear change is complete, and 0.6 s is enough for that. R
  // is still down, so holding it must not ask for another change.
  Steps(30);
  EXPECT_EQ(car->direction(), -1);
  // Works because BuildControls() called Awake(), which hooks the button. The same button takes
  // the car out of reverse.
  mc->gearButton->Press();
  Steps(30);
  EXPECT_EQ(car->direction(), 1);

  // Space brakes; the brake input reads it.
  Input::State().SetKey(KeyCode::Space, true);
  // One frame is enough for the key to reach the car, and a key gives full braking, with no values
  // in between.
  Frame(kStep);
  EXPECT_EQ(car->brakeInput(), 1.0f);
}

}  // namespace
}  // namespace kw::test
