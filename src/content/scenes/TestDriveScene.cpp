// A development scene for driving: a parking lot with painted bays, cones, a wall, a
// ramp and a trigger zone that logs who enters and leaves, one plain car, the kit's
// on-screen controls with a button that cycles the control mode, and the kit's
// vehicle camera. Reached with `kerbwise --scene testdrive`.
#include <string>

#include "content/Scenes.h"
#include "platform/carkit.h"
#include "platform/engine.h"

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

// The on-screen readouts: gear face, speed and the current control mode.
class DriveHud : public Behaviour {
 public:
  Text* gear = nullptr;
  Text* speed = nullptr;
  Text* mode = nullptr;
  void Update() override {
    static const char* const kModes[] = {"Buttons", "Tilt", "Steering wheel", "Joystick"};
    CarController* car = CarKit::GetPlayerVehicle();
    int d = car ? (car->changingGear() ? 0 : car->direction()) : 1;
    const char* g = d > 0 ? "D" : (d < 0 ? "R" : "-");
    if (gear && gear->text != g) gear->text = g;
    int kmh = car ? static_cast<int>(car->speedKmh() + (car->speedKmh() < 0 ? -0.5f : 0.5f)) : 0;
    if (speed && kmh != shownKmh_) {
      shownKmh_ = kmh;
      speed->text = std::to_string(kmh < 0 ? -kmh : kmh) + " km/h";
    }
    int m = CarKit::MobileControlMode();
    if (mode && m != shownMode_) {
      shownMode_ = m;
      mode->text = std::string("Mode: ") + kModes[m];
    }
  }

 private:
  int shownKmh_ = -1000, shownMode_ = -1;
};

Object* Solid(const char* name, const MeshPtr& mesh, const MaterialPtr& mat, Vector3 pos, Object* parent = nullptr) {
  auto* o = Object::Create(name, parent);
  o->transform().SetLocalPosition(pos);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->SetMaterial(mat);
  return o;
}

// A static block with a matching collider.
Object* Block(const char* name, Vector3 size, const MaterialPtr& mat, Vector3 pos, const char* tag = nullptr) {
  auto* o = Solid(name, MeshFactory::Box(size), mat, pos);
  o->GetComponent<MeshRenderer>()->isStatic = true;
  o->AddComponent<BoxCollider>()->size = size;
  if (tag) o->SetTag(tag);
  return o;
}

void BuildLot() {
  auto asphalt = Material::Create("Asphalt", {0.24f, 0.25f, 0.27f});
  auto paint = Material::Create("Lines", {0.93f, 0.93f, 0.88f});
  auto concrete = Material::Create("Concrete", {0.62f, 0.6f, 0.56f});
  auto orange = Material::Create("Cone", {0.98f, 0.45f, 0.08f});

  auto* ground = Solid("Lot", MeshFactory::Plane(80, 80), asphalt, {0, 0, 0});
  ground->GetComponent<MeshRenderer>()->isStatic = true;
  auto* gc = ground->AddComponent<BoxCollider>();
  gc->size = {80, 1, 80};
  gc->center = {0, -0.5f, 0};

  // A row of bays ahead, open towards the car.
  for (int i = 0; i <= 6; ++i) {
    auto* line = Solid("Bay Line", MeshFactory::ParkingLine(5.0f, 0.12f), paint, {-9.0f + 3.0f * i, 0, 18});
    line->GetComponent<MeshRenderer>()->isStatic = true;
  }
  auto* back = Solid("Bay Back", MeshFactory::ParkingLine(18.12f, 0.12f), paint, {0, 0, 20.5f});
  back->transform().SetLocalEulerAngles({0, 90, 0});
  back->GetComponent<MeshRenderer>()->isStatic = true;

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
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {5, 2, 5};
  trigger->center = {0, 1, 0};
  zone->AddComponent<ZoneLogger>();
}

// A plain car: a chassis box and a cabin on four wheels. The root sits at hub height,
// and so do the wheel colliders.
CarController* BuildCar() {
  auto red = Material::Create("Paint", {0.78f, 0.1f, 0.1f});
  auto glass = Material::Create("Glass", {0.25f, 0.32f, 0.4f});
  const float radius = 0.34f;
  auto* root = Object::Create("Car");
  root->SetTag("Player");
  root->transform().SetPosition({0, radius + 0.05f, 0});
  root->AddComponent<Rigidbody>();
  auto* car = root->AddComponent<CarController>();

  auto* chassis = Solid("Chassis", MeshFactory::Box({1.7f, 0.5f, 4.0f}), red, {0, 0.3f, 0}, root);
  chassis->AddComponent<BoxCollider>()->size = {1.7f, 0.5f, 4.0f};
  auto* cabin = Solid("Cabin", MeshFactory::Box({1.5f, 0.5f, 2.0f}), glass, {0, 0.8f, -0.3f}, root);
  cabin->AddComponent<BoxCollider>()->size = {1.5f, 0.5f, 2.0f};

  auto wheelMesh = MeshFactory::Wheel(radius, 0.24f, RimStyle::Star, 5);
  auto tyre = Material::Create("Tyre", {0.08f, 0.08f, 0.08f});
  auto rim = Material::Create("Rim", {0.75f, 0.75f, 0.78f});
  const kit::WheelPosition order[] = {kit::WheelPosition::FrontLeft, kit::WheelPosition::FrontRight,
                                      kit::WheelPosition::RearLeft, kit::WheelPosition::RearRight};
  for (kit::WheelPosition p : order) {
    auto* w = Object::Create("Wheel Collider", root);
    auto* wc = w->AddComponent<kit::WheelCollider>();
    wc->position = p;
    wc->radius = radius;
    float x = wc->isLeft() ? -0.92f : 0.92f, z = wc->isFront() ? 1.3f : -1.3f;
    w->transform().SetLocalPosition({x, 0, z});
    auto* visual = Solid("Wheel", wheelMesh, tyre, {x, 0, z}, root);
    visual->GetComponent<MeshRenderer>()->materials = {tyre, rim};
    wc->visualWheel = &visual->transform();
    car->wheels[static_cast<size_t>(p)] = wc;
  }
  return car;
}

Object* Widget(const char* name, Object* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  auto* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return o;
}

Text* Caption(Object* parent, const std::string& s, float size) {
  auto* o = Widget("Caption", parent, {0.5f, 0.5f}, {0, 0}, parent->GetComponent<RectTransform>()->sizeDelta);
  auto* t = o->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->bold = true;
  return t;
}

Button* Pad(const char* name, Object* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c, const char* label) {
  auto* o = Widget(name, parent, anchor, pos, size);
  o->AddComponent<Image>()->color = c;
  auto* b = o->AddComponent<Button>();
  Caption(o, label, 44);
  return b;
}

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
  const Color dark{0.1f, 0.1f, 0.12f, 0.6f};
  mc->gasPedal = Pad("Gas", canvas, {1, 0}, {-150, 190}, {180, 300}, {0.15f, 0.6f, 0.25f, 0.8f}, "GAS");
  mc->brakePedal = Pad("Brake", canvas, {1, 0}, {-380, 150}, {220, 200}, {0.7f, 0.15f, 0.12f, 0.8f}, "BRAKE");
  mc->leftButton = Pad("Left", canvas, {0, 0}, {150, 150}, {200, 200}, dark, "<");
  mc->rightButton = Pad("Right", canvas, {0, 0}, {390, 150}, {200, 200}, dark, ">");
  mc->gearButton = Pad("Gear", canvas, {1, 0}, {-150, 450}, {150, 150}, dark, "");

  auto* wheel = Widget("Steering Wheel", canvas, {0, 0}, {260, 260}, {380, 380});
  wheel->AddComponent<Image>()->color = {0.15f, 0.15f, 0.17f, 0.75f};
  auto* spoke = Widget("Spoke", wheel, {0.5f, 0.5f}, {0, 0}, {340, 40});
  auto* spokeImage = spoke->AddComponent<Image>();
  spokeImage->color = {0.8f, 0.8f, 0.82f, 0.9f};
  spokeImage->raycastTarget = false;  // presses land on the wheel itself
  auto* top = Widget("Top Mark", wheel, {0.5f, 0.5f}, {0, 150}, {40, 60});
  auto* topImage = top->AddComponent<Image>();
  topImage->color = {0.95f, 0.75f, 0.1f, 1};
  topImage->raycastTarget = false;
  mc->steeringWheel = wheel->AddComponent<kit::SteeringWheel>();

  auto* stick = Widget("Joystick", canvas, {0, 0}, {260, 260}, {360, 360});
  stick->AddComponent<Image>()->color = dark;
  auto* knob = Widget("Knob", stick, {0.5f, 0.5f}, {0, 0}, {140, 140});
  auto* knobImage = knob->AddComponent<Image>();
  knobImage->color = {0.85f, 0.85f, 0.88f, 0.9f};
  knobImage->raycastTarget = false;
  auto* joystick = stick->AddComponent<kit::Joystick>();
  joystick->knob = knob->GetComponent<RectTransform>();
  mc->joystick = joystick;

  auto* hud = canvas->AddComponent<DriveHud>();
  hud->gear = Caption(&mc->gearButton->gameObject(), "D", 64);
  auto* speed = Widget("Speed", canvas, {0.5f, 1}, {0, -70}, {400, 90});
  hud->speed = speed->AddComponent<Text>();
  hud->speed->fontSize = 56;
  hud->speed->bold = true;

  auto* modeButton = Pad("Mode", canvas, {1, 1}, {-230, -80}, {400, 110}, dark, "");
  hud->mode = modeButton->gameObject().GetComponentInChildren<Text>();
  hud->mode->fontSize = 38;
  modeButton->AddListener([] { CarKit::SetMobileControlMode((CarKit::MobileControlMode() + 1) % 4); });

  auto* help = Widget("Help", canvas, {0, 1}, {370, -70}, {700, 100});
  auto* t = help->AddComponent<Text>();
  t->text = "Arrows/WASD drive, Space brakes, R gear, right-drag orbits";
  t->fontSize = 28;
  t->alignment = TextAnchor::MiddleLeft;
}

}  // namespace

void BuildTestDriveScene() {
  RenderSettings::fog = true;
  auto* sun = Object::Create("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  BuildLot();
  CarController* car = BuildCar();
  CarKit::RegisterPlayerVehicle(car);

  PointerEvents* orbitArea = nullptr;
  BuildControls(orbitArea);

  auto* cam = Object::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->farClip = 300;
  auto* vc = cam->AddComponent<kit::VehicleCamera>();
  vc->distance = 6.0f;
  vc->height = 2.4f;
  vc->pitch = 14.0f;
  vc->orbit = true;
  vc->orbitArea = orbitArea;
  cam->transform().SetPosition({0, 2.4f, -6});
}

}  // namespace kw::content
