// The practice ground reached from the main menu: an open lot with a slalom, bays, a
// ramp and a kerb round it, where the player drives the chosen vehicle with the stored
// control scheme and side, as long as they like. Nothing is counted and no progress
// is written; the menu button (or Esc, or B) goes back to the main menu.
#include <cmath>
#include <string>

#include "content/Scenes.h"
#include "content/scenes/MusicPlayer.h"
#include "content/scenes/SceneKit.h"
#include "content/ui/Layout.h"
#include "content/ui/Ui.h"
#include "game/level/run/ControlScheme.h"
#include "content/vehicles/VehicleBuilder.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"

namespace kw::content {

namespace {

using kit::CarController;
using kit::CarKit;
namespace style = ui::style;
namespace anchor = ui::anchor;

// Fed by BuildControls, which fills the pointers after the component exists, so each one is
// checked for null before use. Update pulls from the registered player vehicle each frame, and
// nothing has to notify the HUD of a change.
class PracticeHud : public Behaviour {
 public:
  Text* speed = nullptr;
  Image* gearFace = nullptr;
  SpritePtr forward, reverse;
  void Update() override {
    CarController* car = CarKit::GetPlayerVehicle();
    if (!car) return;
    // The speed is shown without a sign, so reversing at -12.6 reads 13: the absolute value plus
    // 0.5 gives 13.1, and the cast cuts that to 13.
    int kmh = static_cast<int>(std::fabs(car->speedKmh()) + 0.5f);
    // The string is rebuilt only when the whole number changes, not on every frame.
    if (speed && kmh != shownKmh_) {
      shownKmh_ = kmh;
      speed->text = std::to_string(kmh);
    }
    if (gearFace) {
      // Only a negative direction shows the reverse face; zero shares the forward one.
      const SpritePtr& s = car->direction() < 0 ? reverse : forward;
      if (gearFace->sprite != s) gearFace->sprite = s;
      gearFace->color.a = car->changingGear() ? 0.5f : 1.0f;
    }
  }

 private:
  // A rounded speed is never negative, so -1 makes the first update with a vehicle write the text.
  int shownKmh_ = -1;
};

// Lays out the static lot around the origin with y = 0 as the driving surface. Pieces that stand
// on it are placed by their centre, at half their height.
void BuildGround() {
  RenderSettings::Scene().fog = true;
  auto* sun = Object::Create("Sun");
  sun->transform().SetEulerAngles({48, -35, 0});
  sun->AddComponent<Light>();

  auto asphalt = Material::Create("Asphalt", {0.25f, 0.26f, 0.28f});
  auto paint = Material::Create("Lines", {0.93f, 0.93f, 0.88f});
  auto concrete = Material::Create("Concrete", {0.62f, 0.6f, 0.56f});
  auto orange = Material::Create("Cone", {0.98f, 0.45f, 0.08f});
  auto* lot = Ground("Lot", MeshFactory::Plane(100, 100), asphalt, {0, 0, 0});
  // A box one unit thick centred at -0.5 has its top at y = 0, level with the visible plane, and
  // gives the wheels a solid slab rather than a thin sheet.
  auto* lc = lot->AddComponent<BoxCollider>();
  lc->size = {100, 1, 100};
  lc->center = {0, -0.5f, 0};
  // The grass also runs underneath the lot, so it lies 0.05 lower; at the same height the two
  // surfaces would flicker through each other.
  auto* grass = Ground("Grass", MeshFactory::Plane(300, 300), Material::Create("Grass", {0.3f, 0.46f, 0.22f}),
                       {0, -0.05f, 0});
  auto* gc = grass->AddComponent<BoxCollider>();
  gc->size = {300, 1, 300};
  gc->center = {0, -0.5f, 0};
  // Sides 0 and 1 run along x, sides 2 and 3 along z, with even ones on the negative edge. The
  // centre at 50.15 is the lot's half width plus half the 0.3 thickness, so the inner face meets
  // the asphalt edge, and the 100.6 length closes the corners.
  for (int side = 0; side < 4; ++side) {
    bool alongX = side < 2;
    float at = side % 2 ? 50.15f : -50.15f;
    Block("Kerb", alongX ? Vector3{100.6f, 0.14f, 0.3f} : Vector3{0.3f, 0.14f, 100.6f}, concrete,
          alongX ? Vector3{0, 0.07f, at} : Vector3{at, 0.07f, 0});
  }
  // Two rows of bays ahead, facing each other.
  for (float z : {22.0f, 34.0f})
    for (int i = 0; i <= 8; ++i)
      Ground("Bay Line", MeshFactory::ParkingLine(5.0f, 0.12f), paint, {-12.0f + 3.0f * i, 0, z});
  // A slalom to the right and a gate of cones to the left.
  auto coneMesh = MeshFactory::Cone(0.22f, 0.7f, 16);
  // Every cone shares one mesh and material but has its own body, so each can be knocked over
  // separately. The height of 0.35 that callers pass is half the cone's 0.7.
  auto cone = [&](Vector3 at) {
    auto* c = Solid("Cone", coneMesh, orange, at);
    c->AddComponent<BoxCollider>()->size = {0.36f, 0.7f, 0.36f};
    c->AddComponent<Rigidbody>()->SetMass(3);
  };
  // Odd cones are shifted 1.4 sideways, so x alternates between 10 and 11.4 while z runs from 2 to
  // 30 in steps of 4.
  for (int i = 0; i < 8; ++i) cone({10.0f + (i % 2 ? 1.4f : 0.0f), 0.35f, 2.0f + 4.0f * static_cast<float>(i)});
  // Five pairs stand 3.5 apart, from z = 4 to z = 12.8, forming a lane rather than a single
  // opening.
  for (int i = 0; i < 5; ++i) {
    cone({-10.0f, 0.35f, 4.0f + 2.2f * static_cast<float>(i)});
    cone({-13.5f, 0.35f, 4.0f + 2.2f * static_cast<float>(i)});
  }
  // The 0.62 height goes with the 12 degree tilt. Half the length drops the low end by 4 * sin 12
  // = 0.83 and half the thickness adds back about 0.2, so the top face there ends at about -0.02,
  // just under the asphalt, and wheels meet no step. Changing the length, thickness or angle means
  // working the height out again.
  auto* ramp = Block("Ramp", {4, 0.4f, 8}, concrete, {-24, 0.62f, 12});
  ramp->transform().SetLocalEulerAngles({-12, 0, 0});
}

// Hands its results back two ways: orbitArea is assigned for the camera, and hud receives the
// widgets it updates. Both must stay valid after the call, as the objects belong to the scene.
void BuildControls(bool steerRight, PointerEvents*& orbitArea, PracticeHud* hud) {
  auto* canvas = ui::MakeCanvas("Canvas");
  canvas->GetComponent<Canvas>()->keyNavigation = false;  // the arrows drive here
  // A clear image over the whole canvas gives the pointer events a surface to be hit on. It is
  // created before the frame, so the controls come later in sibling order and lie above it.
  auto* area = ui::Fill("Orbit Area", canvas);
  ui::Tint(area, Color::Clear());
  orbitArea = area->AddComponent<PointerEvents>();

  // Steering on one side, pedals on the other: "LeftorRight" 1 puts the steering right.
  // All of it in the frame: inside the safe margins, below the banner band.
  Object* frame = ui::Frame(canvas);
  // Offsets are written for steering on the left, and s mirrors them. The gas pedal sits at -150
  // from the right corner, or at +150 from the left one when the sides are swapped.
  const float s = steerRight ? -1.0f : 1.0f;
  const Vector2 steerCorner = steerRight ? anchor::kBottomRight : anchor::kBottomLeft;
  const Vector2 pedalCorner = steerRight ? anchor::kBottomLeft : anchor::kBottomRight;
  auto* mc = canvas->AddComponent<kit::MobileControls>();
  mc->gasPedal = ui::IconButton(frame, "Race", pedalCorner, {-150 * s, 150}, 300, "rounded_panel", "gas_pedal", 280);
  // The 449 leaves a 24 unit gap: gas covers 0 to 300 from the edge and brake 324 to 574.
  mc->brakePedal = ui::IconButton(frame, "Break", pedalCorner, {-449 * s, 125}, 250, "rounded_panel", "brake_pedal", 250);
  // Mirroring alone would swap the arrows, so the distances change places too. On the left they
  // sit at 115 and 385, on the right at -385 and -115, and the left arrow stays left of the right
  // one either way.
  mc->leftButton = ui::IconButton(frame, "Left", steerCorner, {(steerRight ? 385 : 115) * s, 115}, 230, "circle",
                                  "arrow_left", 150);
  mc->rightButton = ui::IconButton(frame, "Right", steerCorner, {(steerRight ? 115 : 385) * s, 115}, 230, "circle",
                                   "arrow_right", 150);
  auto* gear = ui::Widget("GearButtonImg", frame, pedalCorner, {-150 * s, 400}, {150, 150});
  hud->gearFace = ui::Picture(gear, "gear_forward", Color::White());
  hud->forward = ui::Icon("gear_forward");
  hud->reverse = ui::Icon("gear_reverse");
  mc->gearButton = gear->AddComponent<Button>();
  // The wheel shares the arrows' corner. Both sets are always built and given to the mobile
  // controls, whatever control mode is stored.
  auto* wheel = ui::Widget("SteeringWheel", frame, steerCorner, {200 * s, 200}, {400, 400});
  ui::Picture(wheel, "steering_wheel", {0.86f, 0.87f, 0.9f, 0.92f});
  ui::Picture(ui::Widget("Top Mark", wheel, anchor::kCentre, {0, 150}, {46, 46}), "circle", {1.0f, 0.76f, 0.1f, 1},
              false);
  mc->steeringWheel = wheel->AddComponent<kit::SteeringWheel>();

  // Along the top: what this is, the speed, the way back.
  auto* title = ui::Widget("Title", frame, anchor::kTopLeft, {370, -55}, {740, 110});
  ui::Panel(title, style::kPlate);
  // Positions refer to a label's centre, so 120 + 290 starts the 580 wide text at 120, just past
  // the icon, which ends at 96.
  ui::MakeLabel(title, "Heading", anchor::kLeft, {120 + 290, 20}, {580, 56}, "Free drive", style::kBody + 6,
                style::kText, TextAnchor::MiddleLeft, true);
  ui::MakeLabel(title, "Hint", anchor::kLeft, {120 + 300, -24}, {600, 40}, "No hits counted. Drive as long as you like.",
                style::kSmall, style::kDimText, TextAnchor::MiddleLeft);
  ui::Picture(ui::Widget("Icon", title, anchor::kLeft, {60, 0}, {72, 72}), "steering_wheel", style::kPrimary, false);
  auto* speed = ui::Widget("Speed", frame, anchor::kTop, {0, -65}, {300, 130});
  ui::Panel(speed, style::kPlate);
  hud->speed = ui::MakeLabel(speed, "Value", anchor::kCentre, {0, 14}, {300, 80}, "0", 64, style::kText,
                             TextAnchor::MiddleCenter, true);
  ui::MakeLabel(speed, "Unit", anchor::kCentre, {0, -40}, {300, 36}, "km/h", style::kSmall, style::kDimText,
                TextAnchor::MiddleCenter, true);
  auto* click = ui::ClickSource(canvas);
  auto* menu = ui::MakeButton(frame, "MainMenu", "Menu", anchor::kTopRight, {-150, -55},
                              {300, 110}, [click] {
                                click->Play();
                                SceneManager::LoadScene("MainMenu");
                              },
                              ui::ButtonKind::Secondary);
  ui::ButtonIcon(menu, "home", 56);
  menu->isCancel = true;
}

}  // namespace

// The order matters where one step feeds the next: the vehicle is registered before the HUD that
// looks it up is made, and the controls are built before the camera takes their orbit area.
void BuildVerticalScene() {
  BuildMusicPlayer();
  BuildSoundApplier();
  BuildGround();

  int car = Prefs::GetInt(game::keys::kCar);
  // The stored number indexes the catalogue, so it is checked before use. The fallback applies to
  // this visit only; the preference itself is not rewritten.
  if (car < 0 || car >= VehicleCount()) {
    Log::Error("Stored vehicle {0} is not in the catalogue; the practice ground uses vehicle 0.", car);
    car = 0;
  }
  Object* vehicle = BuildVehicle(car);
  vehicle->SetTag("Player");
  CarKit::RegisterPlayerVehicle(vehicle->GetComponent<CarController>());
  CarKit::SetMobileControlMode(game::KitModeOfControl(Prefs::GetInt(game::keys::kControl)));

  auto* hud = Object::Create("PracticeHud")->AddComponent<PracticeHud>();
  PointerEvents* orbitArea = nullptr;
  BuildControls(Prefs::GetInt(game::keys::kLeftOrRight) == 1, orbitArea, hud);

  auto* cam = Object::Create("Main Camera");
  cam->SetTag("MainCamera");
  // Far enough for the whole ground: from one corner of the lot to the opposite corner of the
  // grass is about 283 units.
  cam->AddComponent<Camera>()->farClip = 320;
  auto* vc = cam->AddComponent<kit::VehicleCamera>();
  vc->distance = 6.0f;
  vc->height = 2.8f;
  vc->pitch = 14.0f;
  vc->orbit = true;
  vc->orbitArea = orbitArea;
  // Starts at the follow camera's own distance and height behind the origin.
  cam->transform().SetPosition({0, 2.8f, -6});
}

}  // namespace kw::content
