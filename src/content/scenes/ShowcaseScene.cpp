// A development scene that shows what the renderer and the UI can draw: lit meshes in
// fog, a car-like shape, a billboard, a rear mirror (a second camera rendering into a
// texture shown by a UI image), texts in several sizes, images, buttons in both states,
// a toggle and a fill bar. The window tests probe its widgets at the places set here.
#include <cmath>
#include <vector>

#include "content/Scenes.h"
#include "content/scenes/SceneKit.h"
#include "content/ui/Ui.h"
#include "api/engine.h"

namespace kw::content {

namespace {

// --- UI helpers ------------------------------------------------------------------------

// A UI object centred at (x, y) canvas units from the bottom left of its parent. On the
// canvas, the upper half hangs from the top edge, so a taller screen (4:3) keeps the
// mirror and the coins at the top.
Object* Widget(const char* name, Object* parent, float x, float y, float w, float h) {
  if (parent && parent->GetComponent<Canvas>() && y > Canvas::kReferenceHeight * 0.5f)
    return ui::Widget(name, parent, ui::anchor::kTopLeft, {x, y - Canvas::kReferenceHeight}, {w, h});
  return ui::Widget(name, parent, ui::anchor::kBottomLeft, {x, y}, {w, h});
}

Image* Panel(const char* name, Object* parent, float x, float y, float w, float h, Color c) {
  return ui::Tint(Widget(name, parent, x, y, w, h), c);
}

Text* Label(const char* name, Object* parent, float x, float y, float w, float h, const char* s, float size,
            Color c = Color::White(), TextAnchor a = TextAnchor::MiddleCenter, bool bold = false) {
  return ui::Label(Widget(name, parent, x, y, w, h), s, size, c, a, bold);
}

Button* MakeButton(const char* name, Object* parent, float x, float y, const char* caption, bool interactable) {
  auto* img = Panel(name, parent, x, y, 300, 110, {0.13f, 0.62f, 0.32f, 1});
  auto* b = img->gameObject().AddComponent<Button>();
  b->interactable = interactable;
  Label("Text", &img->gameObject(), 150, 55, 280, 100, caption, 46, Color::White(), TextAnchor::MiddleCenter, true);
  return b;
}

}  // namespace

void BuildShowcaseScene() {
  Log::Info("Showcase scene built.");
  const Color sky{0.55f, 0.74f, 0.92f, 1};
  RenderSettings::Scene().fog = true;
  RenderSettings::Scene().fogColor = sky;
  RenderSettings::Scene().fogStart = 18;
  RenderSettings::Scene().fogEnd = 70;
  RenderSettings::Scene().ambientLight = {0.45f, 0.48f, 0.55f, 1};

  auto* cam = Object::Create("Main Camera");
  cam->transform().SetPosition({-5.5f, 4.2f, -9.5f});
  cam->transform().LookAt({0.4f, 0.6f, 1.5f});
  auto* camera = cam->AddComponent<Camera>();
  camera->backgroundColor = sky;
  camera->fieldOfView = 55;

  auto* sun = Object::Create("Directional Light");
  sun->transform().SetRotation(Quaternion::Euler(48, -35, 0));
  sun->AddComponent<Light>()->intensity = 1.0f;

  // Ground and parking lines: static, batched per material; they receive shadows only.
  auto asphalt = Material::Create("Asphalt", {0.33f, 0.34f, 0.37f, 1});
  asphalt->glossiness = 0.05f;
  auto paint = Material::Create("Line paint", {0.95f, 0.95f, 0.9f, 1});
  auto grass = Material::Create("Grass", {0.36f, 0.58f, 0.3f, 1});
  grass->glossiness = 0;
  Ground("Ground", MeshFactory::Plane(200, 200), grass, {0, -0.02f, 0});
  Ground("Lot", MeshFactory::Box({26, 0.2f, 40}), asphalt, {0, -0.1f, 8});
  auto line = MeshFactory::ParkingLine(5, 0.15f);
  for (int i = 0; i < 7; ++i)
    Ground("Line", line, paint, {-9.0f + 3.0f * static_cast<float>(i), 0, 9});

  // Boxes in a shared material and one with its own paint.
  auto crate = Material::Create("Crate", {0.85f, 0.55f, 0.2f, 1});
  auto cube = MeshFactory::Box({1, 1, 1});
  Solid("Crate", cube, crate, {3.2f, 0.5f, 2.0f});
  auto* crate2 = Solid("Crate", cube, crate, {4.4f, 0.5f, 2.3f});
  crate2->transform().SetRotation(Quaternion::Euler(0, 25, 0));
  auto* crate3 = Solid("Crate", cube, crate, {3.8f, 1.5f, 2.1f});
  crate3->transform().SetRotation(Quaternion::Euler(0, -15, 0));
  crate3->GetComponent<MeshRenderer>()->InstanceMaterial()->SetColor({0.25f, 0.45f, 0.85f, 1});

  // A pillar and traffic cones.
  auto concrete = Material::Create("Concrete", {0.78f, 0.78f, 0.76f, 1});
  Solid("Pillar", MeshFactory::Cylinder(0.45f, 3.2f), concrete, {-3.8f, 1.6f, 3.5f});
  Solid("Ball", MeshFactory::Sphere(0.5f), Material::Create("Ball", {0.95f, 0.85f, 0.2f, 1}), {5.2f, 0.5f, 5.5f});
  auto cone = MeshFactory::Cone(0.32f, 0.8f, 20);
  auto orange = Material::Create("Cone", {1.0f, 0.42f, 0.08f, 1});
  orange->glossiness = 0.5f;
  for (int i = 0; i < 4; ++i) Solid("Cone", cone, orange, {-1.6f + 1.1f * static_cast<float>(i), 0.4f, 5.5f});

  // A car-like shape: body, cabin, glass and four wheels.
  auto* car = Object::Create("Car");
  car->transform().SetPosition({0.6f, 0, 1.0f});
  car->transform().SetRotation(Quaternion::Euler(0, 115, 0));  // side on; its mirror sees the pillar and cones
  auto body = Material::Create("Car paint", {0.82f, 0.1f, 0.12f, 1});
  body->glossiness = 0.8f;
  auto glass = Material::Create("Glass", {0.2f, 0.28f, 0.35f, 1});
  glass->glossiness = 1.0f;
  auto tyre = Material::Create("Tyre", {0.08f, 0.08f, 0.09f, 1});
  tyre->glossiness = 0.1f;
  auto rim = Material::Create("Rim", {0.8f, 0.82f, 0.85f, 1});
  rim->glossiness = 0.9f;
  // Side profile (z, y): bonnet, windscreen, roof, rear window, boot.
  const std::vector<Vector2> profile = {{-2.1f, 0.28f}, {2.1f, 0.28f}, {2.15f, 0.72f}, {1.25f, 0.86f},
                                        {0.55f, 1.36f}, {-0.95f, 1.4f}, {-1.75f, 0.98f}, {-2.15f, 0.86f}};
  Solid("Body", MeshFactory::Extrude(profile, 1.76f, 20), body, {}, car);
  const std::vector<Vector2> windows = {{1.12f, 0.9f}, {0.52f, 1.3f}, {-0.92f, 1.33f}, {-1.62f, 0.98f}};
  Solid("Windows", MeshFactory::Extrude(windows, 1.79f), glass, {0, 0.02f, 0}, car);
  auto wheel = MeshFactory::Wheel(0.36f, 0.26f, RimStyle::Star, 5);
  for (int i = 0; i < 4; ++i) {
    float x = i % 2 ? 0.78f : -0.78f, z = i < 2 ? 1.35f : -1.35f;
    // Two material slots: the tyre and the rim.
    Solid("Wheel", wheel, {tyre, rim}, {x, 0.36f, z}, car);
  }

  // A billboard over the pillar.
  auto warning = ui::Icon("warning");
  auto coin = ui::Icon("coin");
  auto* sign = Object::Create("Warning sign");
  sign->transform().SetPosition({-3.8f, 4.0f, 3.5f});
  sign->AddComponent<SpriteRenderer>()->sprite = warning;

  // The rear mirror: a camera on the car looking back, drawing into a texture first.
  auto mirrorTexture = std::make_shared<Texture>(512, 192);
  mirrorTexture->isRenderTarget = true;
  auto* mirrorCam = Object::Create("Mirror Camera", car);
  mirrorCam->transform().SetLocalPosition({0, 1.45f, -2.3f});
  mirrorCam->transform().SetLocalRotation(Quaternion::Euler(6, 180, 0));
  auto* mirror = mirrorCam->AddComponent<Camera>();
  mirror->targetTexture = mirrorTexture;
  mirror->depth = -1;
  mirror->fieldOfView = 40;
  mirror->backgroundColor = sky;

  // --- UI ---
  auto* canvasObj = Object::Create("Canvas");
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<RectTransform>()->sizeDelta = {Canvas::kReferenceWidth, Canvas::kReferenceHeight};

  // Mirror frame at the top centre.
  Panel("MirrorFrame", canvasObj, 960, 960, 560, 220, {0.08f, 0.08f, 0.1f, 1});
  Panel("Mirror", canvasObj, 960, 960, 530, 190, Color::White())->texture = mirrorTexture;

  // Title and texts in several sizes on a translucent panel at the left.
  Panel("InfoPanel", canvasObj, 300, 790, 560, 420, {0, 0, 0, 0.45f});
  Label("Title", canvasObj, 300, 940, 520, 90, "Kerbwise", 80, Color::White(), TextAnchor::MiddleLeft, true);
  Label("Subtitle", canvasObj, 300, 865, 520, 60, "Renderer showcase", 44, {1, 0.85f, 0.3f, 1}, TextAnchor::MiddleLeft);
  Label("Body", canvasObj, 300, 740, 520, 160,
        "Lit meshes in fog, a rear mirror, billboards and UI widgets drawn over the 3D view.", 30,
        {0.92f, 0.92f, 0.92f, 1}, TextAnchor::UpperLeft);
  Label("Small", canvasObj, 300, 620, 520, 40, "small print, 22 units", 22, {0.8f, 0.8f, 0.8f, 1},
        TextAnchor::LowerRight);

  // Buttons: interactable and not.
  MakeButton("PlayButton", canvasObj, 260, 330, "Play", true);
  MakeButton("LockedButton", canvasObj, 260, 190, "Locked", false);

  // A toggle, on, with its checkmark.
  auto* toggleBg = Panel("Toggle", canvasObj, 540, 330, 80, 80, {0.95f, 0.95f, 0.95f, 1});
  auto* toggle = toggleBg->gameObject().AddComponent<Toggle>();
  auto* check = Panel("Checkmark", &toggleBg->gameObject(), 40, 40, 52, 52, {0.1f, 0.45f, 0.9f, 1});
  toggle->checkmark = &check->gameObject();
  toggle->SetIsOn(true, false);
  Label("ToggleLabel", canvasObj, 700, 330, 220, 80, "Sound", 40, Color::White(), TextAnchor::MiddleLeft);

  // Coin counter: an atlas sprite and a number; a fill bar below it.
  Panel("CoinBox", canvasObj, 1700, 1010, 360, 90, {0, 0, 0, 0.5f});
  Panel("CoinIcon", canvasObj, 1570, 1010, 70, 70, Color::White())->sprite = coin;
  Label("Coins", canvasObj, 1740, 1010, 240, 80, "12 600", 52, {1, 0.85f, 0.3f, 1}, TextAnchor::MiddleRight, true);
  Panel("BarBack", canvasObj, 1700, 900, 360, 40, {0.1f, 0.1f, 0.12f, 0.85f});
  auto* fill = Panel("BarFill", canvasObj, 1700, 900, 360, 40, {1.0f, 0.55f, 0.1f, 1});
  fill->fillAmount = 0.6f;
  Panel("WarningIcon", canvasObj, 1820, 160, 120, 120, Color::White())->sprite = warning;
}

}  // namespace kw::content
