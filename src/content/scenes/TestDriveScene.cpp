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
#include "content/vehicles/VehicleBuilder.h"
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

  // Grass beyond the lot, a kerb round its edge, and lamp posts by the bays.
  auto* grass = Solid("Grass", MeshFactory::Plane(240, 240), Material::Create("Grass", {0.3f, 0.46f, 0.22f}),
                      {0, -0.05f, 0});
  grass->GetComponent<MeshRenderer>()->isStatic = true;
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

Object* Widget(const char* name, Object* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  auto* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return o;
}

SpritePtr Icon(const char* name) { return IconAtlas::Shared().Get(name); }

Image* Picture(Object* o, const char* sprite, Color color, bool takesHits = true) {
  auto* image = o->AddComponent<Image>();
  image->sprite = Icon(sprite);
  image->color = color;
  image->preserveAspect = true;
  image->raycastTarget = takesHits;
  return image;
}

Text* Label(Object* o, const std::string& s, float size, TextAnchor alignment = TextAnchor::MiddleCenter) {
  auto* t = o->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->bold = true;
  t->alignment = alignment;
  return t;
}

// The renderer darkens a pressed control's own image; an icon drawn on top of it, as a
// child, follows here so the whole control reads as held.
class PressShade : public Behaviour {
 public:
  Selectable* control = nullptr;
  Image* icon = nullptr;
  Color normal = Color::White();
  void Update() override {
    bool down = control && control->isPressed();
    if (down == shown_ || !icon) return;
    shown_ = down;
    icon->color = down ? Color{normal.r * 0.72f, normal.g * 0.72f, normal.b * 0.72f, normal.a} : normal;
  }

 private:
  bool shown_ = false;
};

const Color kPlate{0.08f, 0.09f, 0.11f, 0.55f};

// A white rounded rectangle of that size in canvas units, one texel a unit: atlas
// panels stretched to a long bar would round their corners into ellipses.
TexturePtr PanelTexture(int w, int h, float radius) {
  auto tex = std::make_shared<Texture>(w, h);
  const float hx = static_cast<float>(w) * 0.5f, hy = static_cast<float>(h) * 0.5f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float qx = std::fabs(static_cast<float>(x) + 0.5f - hx) - hx + radius + 1.0f;
      float qy = std::fabs(static_cast<float>(y) + 0.5f - hy) - hy + radius + 1.0f;
      float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
      uint8_t* px = &tex->pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(0.5f - d) * 255.0f));
    }
  }
  ++tex->version;
  return tex;
}

// A translucent rounded backing for a HUD object of its own size.
void Panel(Object* o, Color color = kPlate) {
  Vector2 size = o->GetComponent<RectTransform>()->sizeDelta;
  auto* image = o->AddComponent<Image>();
  image->texture = PanelTexture(static_cast<int>(size.x), static_cast<int>(size.y), std::min(size.y * 0.3f, 36.0f));
  image->color = color;
  image->raycastTarget = false;
}

// A hold control: a translucent plate that takes the presses, and an icon on it.
Button* IconButton(const char* name, Object* parent, Vector2 anchor, Vector2 pos, float size, const char* plate,
                   const char* icon, float iconSize, Color iconColor = Color::White()) {
  auto* o = Widget(name, parent, anchor, pos, {size, size});
  Picture(o, plate, kPlate);
  auto* b = o->AddComponent<Button>();
  auto* face = Widget("Icon", o, {0.5f, 0.5f}, {0, 0}, {iconSize, iconSize});
  auto* shade = face->AddComponent<PressShade>();
  shade->control = b;
  shade->icon = Picture(face, icon, iconColor, false);
  shade->normal = iconColor;
  return b;
}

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
  mc->gasPedal = IconButton("Gas", canvas, {1, 0}, {-170, 210}, 300, "rounded_panel", "gas_pedal", 280);
  mc->brakePedal = IconButton("Brake", canvas, {1, 0}, {-460, 160}, 250, "rounded_panel", "brake_pedal", 250);
  mc->leftButton = IconButton("Left", canvas, {0, 0}, {170, 170}, 230, "circle", "arrow_left", 150);
  mc->rightButton = IconButton("Right", canvas, {0, 0}, {440, 170}, 230, "circle", "arrow_right", 150);

  auto* gear = Widget("Gear", canvas, {1, 0}, {-170, 470}, {150, 150});
  auto* gearFace = gear->AddComponent<GearFace>();
  gearFace->forward = Icon("gear_forward");
  gearFace->reverse = Icon("gear_reverse");
  gearFace->face = Picture(gear, "gear_forward", Color::White());
  mc->gearButton = gear->AddComponent<Button>();

  auto* wheel = Widget("Steering Wheel", canvas, {0, 0}, {270, 270}, {400, 400});
  Picture(wheel, "steering_wheel", {0.86f, 0.87f, 0.9f, 0.92f});
  // A mark at the top of the rim turns with the wheel and shows where straight ahead is.
  auto* top = Widget("Top Mark", wheel, {0.5f, 0.5f}, {0, 150}, {46, 46});
  Picture(top, "circle", {1.0f, 0.76f, 0.1f, 1}, false);  // presses land on the wheel itself
  mc->steeringWheel = wheel->AddComponent<kit::SteeringWheel>();

  auto* stick = Widget("Joystick", canvas, {0, 0}, {270, 270}, {380, 380});
  Picture(stick, "circle", kPlate);
  auto* well = Widget("Well", stick, {0.5f, 0.5f}, {0, 0}, {250, 250});
  Picture(well, "circle", {1, 1, 1, 0.08f}, false);
  auto* knob = Widget("Knob", stick, {0.5f, 0.5f}, {0, 0}, {150, 150});
  Picture(knob, "circle", {0.9f, 0.9f, 0.93f, 0.92f}, false);
  auto* joystick = stick->AddComponent<kit::Joystick>();
  joystick->knob = knob->GetComponent<RectTransform>();
  mc->joystick = joystick;

  // Readouts along the top: help left, speed in the middle, the mode button right.
  auto* hud = canvas->AddComponent<DriveHud>();
  auto* speed = Widget("Speed", canvas, {0.5f, 1}, {0, -85}, {300, 130});
  Panel(speed);
  hud->speed = Label(Widget("Value", speed, {0.5f, 0.5f}, {0, 14}, {300, 80}), "0", 64);
  Label(Widget("Unit", speed, {0.5f, 0.5f}, {0, -40}, {300, 36}), "km/h", 26)->color = {0.8f, 0.82f, 0.86f, 1};

  auto* modeButton = Widget("Mode", canvas, {1, 1}, {-260, -85}, {460, 110});
  Panel(modeButton);
  modeButton->GetComponent<Image>()->raycastTarget = true;
  modeButton->AddComponent<Button>()->AddListener(
      [] { CarKit::SetMobileControlMode((CarKit::MobileControlMode() + 1) % 4); });
  hud->mode = Label(Widget("Caption", modeButton, {0.5f, 0.5f}, {0, 0}, {440, 110}), "", 34);

  auto* help = Widget("Help", canvas, {0, 1}, {360, -85}, {680, 110});
  Panel(help);
  auto* helpText = Label(Widget("Text", help, {0.5f, 0.5f}, {10, 0}, {640, 100}),
                         "Arrows or WASD: drive    Space: brake\nR: gear    Right-drag: look around", 28,
                         TextAnchor::MiddleLeft);
  helpText->bold = false;

  // Tilt mode has nothing on screen to steer with; say how.
  auto* tilt = Widget("Tilt Hint", canvas, {0, 0}, {300, 120}, {520, 80});
  Panel(tilt);
  Label(Widget("Text", tilt, {0.5f, 0.5f}, {0, 0}, {500, 80}), "Tilt the device to steer", 30);
  hud->tiltHint = tilt;
}

}  // namespace

void BuildTestDriveScene() {
  RenderSettings::fog = true;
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
