// A development scene for driving: a parking lot with painted bays, cones, a wall, a
// ramp and a trigger zone that logs who enters and leaves, the starter hatchback, the kit's
// on-screen controls with a button that cycles the control mode, and the kit's
// vehicle camera. Reached with `kerbwise --scene testdrive`.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "content/Scenes.h"
#include "content/scenes/SceneKit.h"
#include "content/ui/Ui.h"
#include "content/vehicles/VehicleBuilder.h"
#include "api/carkit.h"
#include "api/engine.h"

namespace kw::content {

namespace {

using kit::CarController;
using kit::CarKit;

// Writes a line to the log as colliders enter and leave its trigger.
class ZoneLogger : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override { Log::Info("Zone entered by {0}.", other.gameObject().name()); }
  void OnTriggerExit(Collider& other) override { Log::Info("Zone left by {0}.", other.gameObject().name()); }
};

// The on-screen readouts: speed, the current control mode, and the tilt hint.
class DriveHud : public Behaviour {
 public:
  Text* speed = nullptr;
  Text* mode = nullptr;
  Object* tiltHint = nullptr;
  void Update() override {
    static const char* const kModes[] = {"Buttons", "Tilt", "Steering wheel", "Joystick"};
    CarController* car = CarKit::GetPlayerVehicle();
    float v = car ? std::fabs(car->speedKmh()) : 0.0f;
    int kmh = static_cast<int>(v + 0.5f);
    if (speed && kmh != shownKmh_) {
      shownKmh_ = kmh;
      speed->text = std::to_string(kmh);
    }
    int m = CarKit::MobileControlMode();
    if (m != shownMode_) {
      shownMode_ = m;
      if (mode) mode->text = std::string("Mode: ") + kModes[m];
      if (tiltHint) tiltHint->SetActive(m == 1);
    }
  }

 private:
  int shownKmh_ = -1, shownMode_ = -1;
};

void BuildLot() {
  auto asphalt = Material::Create("Asphalt", {0.24f, 0.25f, 0.27f});
  auto paint = Material::Create("Lines", {0.93f, 0.93f, 0.88f});
  auto concrete = Material::Create("Concrete", {0.62f, 0.6f, 0.56f});
  auto orange = Material::Create("Cone", {0.98f, 0.45f, 0.08f});

  auto* ground = Ground("Lot", MeshFactory::Plane(80, 80), asphalt, {0, 0, 0});
  auto* gc = ground->AddComponent<BoxCollider>();
  gc->size = {80, 1, 80};
  gc->center = {0, -0.5f, 0};

  // Grass beyond the lot, a kerb round its edge, and lamp posts by the bays.
  auto* grass = Ground("Grass", MeshFactory::Plane(240, 240), Material::Create("Grass", {0.3f, 0.46f, 0.22f}),
                       {0, -0.05f, 0});
  auto* grassCollider = grass->AddComponent<BoxCollider>();
  grassCollider->size = {240, 1, 240};
  grassCollider->center = {0, -0.5f, 0};
  for (int side = 0; side < 4; ++side) {
    bool alongX = side < 2;
    float at = side % 2 ? 40.15f : -40.15f;
    Block("Kerb", alongX ? Vector3{80.6f, 0.14f, 0.3f} : Vector3{0.3f, 0.14f, 80.6f}, concrete,
          alongX ? Vector3{0, 0.07f, at} : Vector3{at, 0.07f, 0}, "Barrier");
  }
  auto steel = Material::Create("Lamp post", {0.36f, 0.38f, 0.4f});
  auto lamp = Material::Create("Lamp", {1.0f, 0.95f, 0.8f});
  lamp->emission = 1.0f;
  auto postMesh = MeshFactory::Cylinder(0.09f, 6.0f, 12), baseMesh = MeshFactory::Cylinder(0.25f, 0.4f, 12);
  auto armMesh = MeshFactory::Box({1.1f, 0.08f, 0.08f}), headMesh = MeshFactory::Box({0.55f, 0.12f, 0.28f});
  for (Vector3 at : {Vector3{-12, 0, 22}, Vector3{12, 0, 22}, Vector3{-12, 0, -3}, Vector3{12, 0, -3}}) {
    float in = at.x < 0 ? 1.0f : -1.0f;  // arms reach over the lot
    auto* post = Block("Lamp Post", {0.25f, 6.0f, 0.25f}, steel, at + Vector3{0, 3.0f, 0});
    post->GetComponent<MeshRenderer>()->mesh = postMesh;
    for (auto [mesh, mat, offset] : {std::tuple{baseMesh, concrete, Vector3{0, -2.8f, 0}},
                                     std::tuple{armMesh, steel, Vector3{0.5f * in, 2.95f, 0}},
                                     std::tuple{headMesh, lamp, Vector3{1.0f * in, 2.87f, 0}}}) {
      auto* part = Solid("Lamp Part", mesh, mat, offset, post);
      part->GetComponent<MeshRenderer>()->isStatic = true;
    }
  }

  // A row of bays ahead, open towards the car.
  for (int i = 0; i <= 6; ++i) {
    Ground("Bay Line", MeshFactory::ParkingLine(5.0f, 0.12f), paint, {-9.0f + 3.0f * i, 0, 18});
  }
  auto* back = Ground("Bay Back", MeshFactory::ParkingLine(18.12f, 0.12f), paint, {0, 0, 20.5f});
  back->transform().SetLocalEulerAngles({0, 90, 0});

  Block("Wall", {12, 2, 0.5f}, concrete, {0, 1, 30}, "Barrier");

  // A ramp up towards +z on the left.
  auto* ramp = Block("Ramp", {4, 0.4f, 8}, concrete, {-14, 0.62f, 8});
  ramp->transform().SetLocalEulerAngles({-12, 0, 0});

  // Cones that can be knocked over, in a slalom line to the right.
  auto coneMesh = MeshFactory::Cone(0.22f, 0.7f, 16);
  for (int i = 0; i < 6; ++i) {
    auto* cone = Solid("Cone", coneMesh, orange, {8.0f + (i % 2 ? 1.2f : 0.0f), 0.35f, 4.0f + 3.0f * i});
    cone->SetTag("Barrier");
    cone->AddComponent<BoxCollider>()->size = {0.36f, 0.7f, 0.36f};
    cone->AddComponent<Rigidbody>()->SetMass(3);
  }

  // The zone: a green patch with a trigger volume above it.
  auto* zone = Solid("Zone", MeshFactory::ParkingLine(5, 5, 0.01f), Material::Create("Zone", {0.2f, 0.75f, 0.3f}),
                     {-6, 0, -8});
  zone->GetComponent<MeshRenderer>()->castShadows = false;
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {5, 2, 5};
  trigger->center = {0, 1, 0};
  zone->AddComponent<ZoneLogger>();
}

const Color kPlate = ui::style::kPlate;

// The gear button's face: the forward or reverse badge, dimmed while the gearbox changes.
class GearFace : public Behaviour {
 public:
  Image* face = nullptr;
  SpritePtr forward, reverse;
  void Update() override {
    CarController* car = CarKit::GetPlayerVehicle();
    if (!face || !car) return;
    const SpritePtr& s = car->direction() < 0 ? reverse : forward;
    if (face->sprite != s) face->sprite = s;
    face->color.a = car->changingGear() ? 0.5f : 1.0f;
  }
};

void BuildControls(PointerEvents*& orbitArea) {
  auto* canvas = Object::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* crt = canvas->AddComponent<RectTransform>();
  crt->sizeDelta = {Canvas::kReferenceWidth, Canvas::kReferenceHeight};

  // Behind every control: drags on the open screen orbit the camera.
  auto* area = Object::Create("Orbit Area", canvas);
  auto* art = area->AddComponent<RectTransform>();
  art->anchorMin = {0, 0};
  art->anchorMax = {1, 1};
  art->sizeDelta = {0, 0};
  area->AddComponent<Image>()->color = Color::Clear();
  orbitArea = area->AddComponent<PointerEvents>();

  auto* mc = canvas->AddComponent<kit::MobileControls>();
  // Pedals bottom right, the steering of each mode bottom left, the gear above the gas.
  mc->gasPedal = ui::IconButton(canvas, "Gas", {1, 0}, {-170, 210}, 300, "rounded_panel", "gas_pedal", 280);
  mc->brakePedal = ui::IconButton(canvas, "Brake", {1, 0}, {-460, 160}, 250, "rounded_panel", "brake_pedal", 250);
  mc->leftButton = ui::IconButton(canvas, "Left", {0, 0}, {170, 170}, 230, "circle", "arrow_left", 150);
  mc->rightButton = ui::IconButton(canvas, "Right", {0, 0}, {440, 170}, 230, "circle", "arrow_right", 150);

  auto* gear = ui::Widget("Gear", canvas, {1, 0}, {-170, 470}, {150, 150});
  auto* gearFace = gear->AddComponent<GearFace>();
  gearFace->forward = ui::Icon("gear_forward");
  gearFace->reverse = ui::Icon("gear_reverse");
  gearFace->face = ui::Picture(gear, "gear_forward", Color::White());
  mc->gearButton = gear->AddComponent<Button>();

  auto* wheel = ui::Widget("Steering Wheel", canvas, {0, 0}, {270, 270}, {400, 400});
  ui::Picture(wheel, "steering_wheel", {0.86f, 0.87f, 0.9f, 0.92f});
  // A mark at the top of the rim turns with the wheel and shows where straight ahead is.
  auto* top = ui::Widget("Top Mark", wheel, {0.5f, 0.5f}, {0, 150}, {46, 46});
  ui::Picture(top, "circle", {1.0f, 0.76f, 0.1f, 1}, false);  // presses land on the wheel itself
  mc->steeringWheel = wheel->AddComponent<kit::SteeringWheel>();

  auto* stick = ui::Widget("Joystick", canvas, {0, 0}, {270, 270}, {380, 380});
  ui::Picture(stick, "circle", kPlate);
  auto* well = ui::Widget("Well", stick, {0.5f, 0.5f}, {0, 0}, {250, 250});
  ui::Picture(well, "circle", {1, 1, 1, 0.08f}, false);
  auto* knob = ui::Widget("Knob", stick, {0.5f, 0.5f}, {0, 0}, {150, 150});
  ui::Picture(knob, "circle", {0.9f, 0.9f, 0.93f, 0.92f}, false);
  auto* joystick = stick->AddComponent<kit::Joystick>();
  joystick->knob = knob->GetComponent<RectTransform>();
  mc->joystick = joystick;

  // Readouts along the top: help left, speed in the middle, the mode button right.
  auto* hud = canvas->AddComponent<DriveHud>();
  auto* speed = ui::Widget("Speed", canvas, {0.5f, 1}, {0, -85}, {300, 130});
  ui::Panel(speed, kPlate);
  hud->speed = ui::Label(ui::Widget("Value", speed, {0.5f, 0.5f}, {0, 14}, {300, 80}), "0", 64, ui::style::kText,
                         TextAnchor::MiddleCenter, true);
  ui::Label(ui::Widget("Unit", speed, {0.5f, 0.5f}, {0, -40}, {300, 36}), "km/h", 26, ui::style::kDimText,
            TextAnchor::MiddleCenter, true);

  auto* modeButton = ui::Widget("Mode", canvas, {1, 1}, {-260, -85}, {460, 110});
  ui::Panel(modeButton, kPlate);
  modeButton->GetComponent<Image>()->raycastTarget = true;
  modeButton->AddComponent<Button>()->AddListener(
      [] { CarKit::SetMobileControlMode((CarKit::MobileControlMode() + 1) % 4); });
  hud->mode = ui::Label(ui::Widget("Caption", modeButton, {0.5f, 0.5f}, {0, 0}, {440, 110}), "", 34, ui::style::kText,
                        TextAnchor::MiddleCenter, true);

  auto* help = ui::Widget("Help", canvas, {0, 1}, {360, -85}, {680, 110});
  ui::Panel(help, kPlate);
  ui::Label(ui::Widget("Text", help, {0.5f, 0.5f}, {10, 0}, {640, 100}),
            "Arrows or WASD: drive    Space: brake\nR: gear    Right-drag: look around", 28, ui::style::kText,
            TextAnchor::MiddleLeft);

  // Tilt mode has nothing on screen to steer with; say how.
  auto* tilt = ui::Widget("Tilt Hint", canvas, {0, 0}, {300, 120}, {520, 80});
  ui::Panel(tilt, kPlate);
  ui::Label(ui::Widget("Text", tilt, {0.5f, 0.5f}, {0, 0}, {500, 80}), "Tilt the device to steer", 30, ui::style::kText,
            TextAnchor::MiddleCenter, true);
  hud->tiltHint = tilt;
}

}  // namespace

void BuildTestDriveScene() {
  RenderSettings::Scene().fog = true;
  auto* sun = Object::Create("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  BuildLot();
  // The starter hatchback. Its look record registers it with the kit 0.1 s after it
  // wakes; registering now as well lets the camera and the controls have it at once.
  Object* car = BuildVehicle(0);
  car->SetTag("Player");
  CarKit::RegisterPlayerVehicle(car->GetComponent<CarController>());

  PointerEvents* orbitArea = nullptr;
  BuildControls(orbitArea);

  auto* cam = Object::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->farClip = 300;
  auto* vc = cam->AddComponent<kit::VehicleCamera>();
  vc->distance = 6.0f;
  vc->height = 2.8f;  // above the car's origin, which is on the ground
  vc->pitch = 14.0f;
  vc->orbit = true;
  vc->orbitArea = orbitArea;
  cam->transform().SetPosition({0, 2.8f, -6});
}

}  // namespace kw::content
