// The scene "garage": the showroom, where the player steps through the vehicles, buys
// them and chooses one for the levels, and the garage overlay, where the vehicle on
// display is painted and fitted with rims, camber and suspension. One display spot
// ("Cars") holds a standing copy of every vehicle; the orbit camera circles it, and in
// the garage the same camera travels to a preset view of each kind.
#include <cmath>
#include <string>

#include "content/Scenes.h"
#include "content/scenes/DisplayStand.h"
#include "content/scenes/GarageOptionPanels.h"
#include "content/scenes/SceneKit.h"
#include "content/ui/Layout.h"
#include "content/ui/Ui.h"
#include "content/vehicles/VehicleBuilder.h"
#include "game/garage/ModificationsController.h"
#include "game/menus/CharacterSelector.h"
#include "game/menus/MenuCamera.h"

namespace kw::content {

namespace {

using game::CharacterSelector;
using game::MenuCamera;
using game::ModificationsController;
using game::ModificationType;
namespace style = ui::style;
namespace anchor = ui::anchor;

constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.kerbwise.game";
// The display spot turns the vehicles to show their front three-quarter to the camera.
constexpr float kDisplayYaw = 215.0f;
constexpr Color kFloor{0.1f, 0.12f, 0.15f, 1.0f};
constexpr Color kBackdrop{0.07f, 0.09f, 0.12f, 1.0f};

// ---- Small scene behaviours ------------------------------------------------------

// Names the vehicle on display and counts it ("3 / 13").
class ShowroomCaption : public Behaviour {
 public:
  CharacterSelector* selector = nullptr;
  Text* name = nullptr;
  Text* count = nullptr;
  void Update() override {
    if (!selector || selector->index == shown_) return;
    shown_ = selector->index;
    if (name) name->text = GetVehicleDesign(shown_).name;
    if (count) count->text = std::to_string(shown_ + 1) + " / " + std::to_string(selector->characterList.size());
  }

 private:
  int shown_ = -1;
};

// Touch or mouse orbit, whichever the player used last: a finger on the screen puts the
// camera in touch mode, the secondary mouse button in mouse mode. A touch screen starts
// in touch mode.
class OrbitInputMode : public Behaviour {
 public:
  MenuCamera* camera = nullptr;
  void Update() override {
    if (!camera) return;
    if (Input::touchCount() > 0) camera->allowTouchOrbit = true;
    else if (Input::GetButton("Fire2")) camera->allowTouchOrbit = false;
  }
};

// Shows another text's value (the prompt repeats the pending total).
class MirrorText : public Behaviour {
 public:
  Text* source = nullptr;
  Text* target = nullptr;
  void OnEnable() override { Update(); }  // right as it appears, not a frame late
  void Update() override {
    if (source && target && target->text != source->text) target->text = source->text;
  }
};

// ---- Building blocks -------------------------------------------------------------

// Puts a view at `eye` looking at `subject` (both in the vehicles' frame), turned a
// little so the subject sits left of centre, between the tabs and the option panel.
void Aim(Transform& view, Vector3 eye, Vector3 subject) {
  Transform* pivot = view.parent();
  view.SetLocalPosition(eye);
  Vector3 eyeWS = pivot->TransformPoint(eye), subjectWS = pivot->TransformPoint(subject);
  Vector3 towards = subjectWS - eyeWS;
  Vector3 right = Vector3::Cross(Vector3::Up(), towards).Normalized();
  view.LookAt(subjectWS + right * (0.108f * towards.Magnitude()));
}

// The garage's preset views, fitted to the vehicle's size and its front left wheel.
void PlaceViews(Object* views, const VehicleDesign& d) {
  const BodyShape& b = d.body;
  const Vector3 wheel{-b.Track() * 0.5f, b.wheelRadius, b.frontAxleZ};
  const float reach = b.length / 3.9f;  // 1 for the starter hatchback
  Transform& t = views->transform();
  Aim(*t.GetChild(0), Vector3{-5.3f, 2.6f, 6.5f} * reach, {0, 0.55f, 0.3f});
  Aim(*t.GetChild(1), wheel + Vector3{-3.2f, 0.7f, 2.1f}, wheel + Vector3{0.2f, 0.05f, -0.3f});
  // Camber: low in front of the wheel and just outside it, where its lean shows.
  Aim(*t.GetChild(2), wheel + Vector3{-1.05f, 0.08f, 2.9f}, wheel);
  Aim(*t.GetChild(3), {-8.2f * reach, 0.8f, -0.1f}, {0, 0.5f, -0.1f});
}

// Plays the click before the action (for operations that do not click themselves).
std::function<void()> WithClick(AudioSource* click, std::function<void()> action) {
  return [click, action = std::move(action)] {
    if (click) click->Play();
    action();
  };
}

Text* BodyText(Object* panel, const char* name, float y, float width, const std::string& text) {
  return ui::MakeLabel(panel, name, anchor::kCentre, {0, y}, {width, 110}, text, style::kBody);
}

struct Stage {
  Object* spot;
  Object* target;
  Object* views;  // the garage's four preset views
};

Stage BuildStage() {
  RenderSettings::Scene().ambientLight = {0.42f, 0.45f, 0.52f, 1.0f};
  RenderSettings::Scene().fog = true;
  RenderSettings::Scene().fogColor = kBackdrop;
  RenderSettings::Scene().fogStart = 14.0f;
  RenderSettings::Scene().fogEnd = 38.0f;
  auto* sun = Object::Create("Directional Light");
  sun->transform().SetEulerAngles({48.0f, 150.0f, 0.0f});
  sun->AddComponent<Light>()->intensity = 1.15f;

  Ground("Floor", MeshFactory::Plane(90, 90), Material::Create("Showroom floor", kFloor), {0, 0, 0});
  auto ring = Material::Create("Stand ring", {0.55f, 0.4f, 0.1f, 1.0f});
  ring->glossiness = 0.2f;
  Solid("Stand Ring", MeshFactory::Cylinder(4.25f, 0.04f, 64), ring, {0, 0.0f, 0}, nullptr, true);
  auto disc = Material::Create("Stand", {0.2f, 0.22f, 0.26f, 1.0f});
  disc->glossiness = 0.35f;
  Solid("Stand", MeshFactory::Cylinder(4.0f, 0.06f, 64), disc, {0, 0.0f, 0}, nullptr, true);

  auto* spot = Object::Create("Cars");
  spot->transform().SetLocalPosition({0, 0.03f, 0});
  spot->transform().SetLocalRotation(Quaternion::AngleAxis(kDisplayYaw, Vector3::Up()));
  spot->AddComponent<DisplayStand>();
  auto* target = Object::Create("Cars Target");
  target->transform().SetLocalPosition({0, 0.75f, 0});

  // Views in the vehicles' own frame (front +Z, right +X).
  auto* views = Object::Create("Garage Views");
  views->transform().SetLocalRotation(spot->transform().rotation());
  for (const char* name : {"View Paint", "View Rims", "View Camber", "View Suspension"}) Object::Create(name, views);
  PlaceViews(views, GetVehicleDesign(0));
  return {spot, target, views};
}

// ---- Showroom screen -------------------------------------------------------------

struct Showroom {
  Canvas* canvas;
  Object* orbitArea;
};

Showroom BuildShowroomScreen(CharacterSelector* cs, AudioSource* click, MenuCamera* camera) {
  auto* root = ui::MakeCanvas("Showroom", 0);

  // Behind every control: drags on the open screen turn the camera.
  auto* area = ui::Fill("Orbit Area", root);
  ui::Tint(area, Color::Clear());
  auto* drag = area->AddComponent<PointerEvents>();
  drag->onEnter.push_back([camera](const PointerEventData&) { camera->MouseOverRectTransform(true); });
  drag->onExit.push_back([camera](const PointerEventData&) { camera->MouseOverRectTransform(false); });

  // Esc or B takes each screen's way back; the focus starts on Select.
  auto* frame = ui::Frame(root);
  ui::MakeButton(frame, "back", "Back", anchor::kTopLeft, {140, -55}, {280, 110}, [cs] { cs->back(); },
                 ui::ButtonKind::Secondary)
      ->isCancel = true;
  cs->coinss = ui::CoinDisplay(frame, "Coins", anchor::kTopRight, {-190, -55}, 0);

  auto* caption = root->AddComponent<ShowroomCaption>();
  caption->selector = cs;
  caption->name = ui::MakeLabel(frame, "VehicleName", anchor::kTop, {0, -45}, {900, 90}, "", style::kTitle * 0.75f,
                                style::kText, TextAnchor::MiddleCenter, true);
  caption->count = ui::MakeLabel(frame, "VehicleCount", anchor::kTop, {0, -125}, {400, 50}, "", style::kBody,
                                 style::kDimText, TextAnchor::MiddleCenter, true);

  ui::IconButton(frame, "Previous", anchor::kLeft, {85, 60}, 170, "circle", "arrow_left", 110, [cs] { cs->Previous(); });
  ui::IconButton(frame, "Next", anchor::kRight, {-85, 60}, 170, "circle", "arrow_right", 110, [cs] { cs->Next(); });

  // Locked: the progress hint, the price and the buy button.
  auto* hintPanel = ui::Widget("HintPanel", frame, anchor::kBottom, {0, 110 + 24 + 50}, {820, 100});
  ui::Panel(hintPanel, style::kPlate);
  auto* hintLock = ui::Widget("HintLock", frame, anchor::kBottom, {-350, 110 + 24 + 50}, {64, 64});
  ui::Picture(hintLock, "lock", Color::White(), false);
  cs->UnlockLevelNumTexttt = hintPanel;
  cs->UnlockedLevelNumTextt = hintLock;
  cs->UnlockedLevelNumText = ui::MakeLabel(frame, "HintText", anchor::kBottom, {30, 110 + 24 + 50}, {680, 90}, "",
                                           style::kBody, style::kText, TextAnchor::MiddleCenter, true);
  for (Object* o : {hintPanel, hintLock, &cs->UnlockedLevelNumText->gameObject()}) o->SetActive(false);

  auto* tag = ui::Widget("PriceOfCarImage", frame, anchor::kBottom, {-210, 55}, {380, 110});
  ui::Panel(tag, style::kPlate);
  ui::Picture(ui::Widget("CoinIcon", tag, anchor::kLeft, {60, 0}, {72, 72}), "coin", Color::White(), false);
  cs->PriceOfCarText = ui::MakeLabel(tag, "Price", anchor::kRight, {-150, 0}, {250, 90}, "", 52, style::kCoin,
                                     TextAnchor::MiddleRight, true);
  cs->PriceOfCarImage = tag;
  cs->Unlock = &ui::MakeButton(frame, "Unlock", "Buy", anchor::kBottom, {210, 55}, {380, 110}, [cs] { cs->unlock(); })
                    ->gameObject();

  // Unlocked: into the garage, or choose the vehicle and go on to the levels.
  auto* next = ui::Widget("NextB", frame, anchor::kBottom, {0, 60}, {820, 120});
  ui::MakeButton(next, "GoToModification", "Garage", anchor::kCentre, {-210, 0}, {380, 120},
                 WithClick(click, [cs] { cs->GoToModification(); }), ui::ButtonKind::Secondary);
  cs->PlayBtnToLevel = &ui::MakeButton(next, "NextRace", "Select", anchor::kCentre, {210, 0}, {380, 120}, [cs] {
                          cs->NextRace();
                          SceneManager::LoadSceneAsync("levelSelect");
                        })->gameObject();
  cs->PlayBtnToLevel->GetComponent<Button>()->focusFirst = true;
  cs->NextB = next;

  // Share, rate and the store page, out of the way in the bottom left.
  const float small = 340;
  ui::MakeButton(frame, "more", "More games", anchor::kBottomLeft, {small / 2, 55}, {small, 110},
                 [cs] { cs->more(); }, ui::ButtonKind::Secondary);
  ui::MakeButton(frame, "Rate_us", "Rate", anchor::kBottomLeft, {small / 2, 55 + 134}, {small, 110},
                 [cs] { cs->Rate_us(); }, ui::ButtonKind::Secondary);
  ui::MakeButton(frame, "shareText", "Share", anchor::kBottomLeft, {small / 2, 55 + 268}, {small, 110},
                 WithClick(click, [cs] { cs->shareText(); }), ui::ButtonKind::Secondary);

  auto notice = ui::MakeDialog(root, "InsufficientCoin", {980, 500}, "Not enough coins");
  BodyText(notice.panel, "Body", 40, 860, "This vehicle costs more coins than you have.");
  cs->coinmsg = &BodyText(notice.panel, "coinmsg", -40, 860, "Finish a level to earn 600 coins.")->gameObject();
  ui::MakeButton(notice.panel, "msgforcoinfalse", "OK", anchor::kBottom, {0, 48 + 55}, {360, 110},
                 WithClick(click, [cs] { cs->msgforcoinfalse(); }))
      ->isCancel = true;
  notice.root->SetActive(false);
  cs->InsufficientCoin = notice.root;

  auto* loading = ui::Fill("LoadingPanel", root);
  ui::Tint(loading, kBackdrop, true);
  ui::MakeLabel(loading, "Text", anchor::kCentre, {0, 0}, {1200, 120}, "Loading...", style::kHeading, style::kText,
                TextAnchor::MiddleCenter, true);
  cs->LoadingPanel = loading;

  return {root->GetComponent<Canvas>(), area};
}

// ---- Garage screen ---------------------------------------------------------------

// One option button with its ring (behind) and lock marker (above).
GarageOptionPanels::Option OptionButton(Object* panel, const std::string& name, Vector2 position, Vector2 size,
                                        std::function<void()> onClick, bool swatchFace) {
  GarageOptionPanels::Option o;
  o.cell = ui::Widget(name + "Cell", panel, anchor::kTop, position, size + Vector2{28, 28});
  o.chosen = ui::Widget("Chosen", o.cell, anchor::kCentre, {0, 0}, size + Vector2{28, 28});
  ui::Panel(o.chosen, style::kPrimary);
  o.chosen->SetActive(false);
  Object* button;
  if (swatchFace) {
    button = ui::Widget(name, o.cell, anchor::kCentre, {0, 0}, size);
    o.face = ui::Panel(button, Color::White(), true);
    button->AddComponent<Button>()->AddListener(std::move(onClick));
  } else {
    auto* b = ui::MakeButton(o.cell, name, "", anchor::kCentre, {0, 0}, size, std::move(onClick), ui::ButtonKind::Secondary);
    button = &b->gameObject();
    o.face = button->GetComponent<Image>();
    o.caption = button->transform().GetChild(0)->gameObject().GetComponent<Text>();
    o.caption->color = style::kText;
  }
  o.lock = ui::LockOverlay(button);
  return o;
}

struct GarageUi {
  Canvas* canvas;
};

GarageUi BuildGarageScreen(ModificationsController* mc, CharacterSelector* cs, AudioSource* click, Object* views) {
  auto* root = ui::MakeCanvas("Garage", 1);
  mc->thisCanvas = root->GetComponent<Canvas>();
  auto* panels = root->AddComponent<GarageOptionPanels>();
  panels->controller = mc;
  auto refresh = [panels] { panels->Refresh(); };

  auto* frame = ui::Frame(root);
  ui::MakeButton(frame, "Back", "Back", anchor::kTopLeft, {140, -55}, {280, 110},
                 WithClick(click, [mc] { mc->Back(); }), ui::ButtonKind::Secondary)
      ->isCancel = true;
  ui::MakeLabel(frame, "GarageTitle", anchor::kTop, {0, -22}, {900, 44}, "GARAGE", style::kBody, style::kDimText,
                TextAnchor::MiddleCenter, true);
  panels->title = ui::MakeLabel(frame, "VehicleName", anchor::kTop, {0, -82}, {900, 70}, "", style::kHeading,
                                style::kText, TextAnchor::MiddleCenter, true);
  mc->coinsAmount = ui::CoinDisplay(frame, "Coins", anchor::kTopRight, {-190, -55}, 0);

  // Tabs down the left.
  const Vector2 tabSize{300, 120};
  mc->originalTex = ui::PanelSprite(tabSize, style::kSecondary);
  mc->emphasisTex = ui::PanelSprite(tabSize, {0.36f, 0.42f, 0.53f, 1.0f}, style::kPrimary);
  const char* tabNames[] = {"Paint", "Rims", "Camber", "Suspension"};
  Image** tabs[] = {&mc->paintButton, &mc->rimsButton, &mc->camberButton, &mc->suspensionButton};
  for (int k = 0; k < 4; ++k) {
    auto* tab = ui::Widget(std::string(tabNames[k]) + "Tab", frame, anchor::kTopLeft,
                           {tabSize.x / 2, -200 - static_cast<float>(k) * (tabSize.y + style::kGap)}, tabSize);
    auto* image = tab->AddComponent<Image>();
    image->sprite = mc->originalTex;
    auto* b = tab->AddComponent<Button>();
    b->AddListener(WithClick(click, [mc, k] { mc->TryChangeModType(k); }));
    ui::MakeLabel(tab, "Text", anchor::kCentre, {0, 4}, {tabSize.x - 16, tabSize.y}, tabNames[k], style::kButton * 0.9f,
                  style::kText, TextAnchor::MiddleCenter, true);
    *tabs[k] = image;
  }

  // Option panels down the right: one per kind, the richest vehicle's number of buttons.
  size_t most[4] = {0, 0, 0, 0};
  for (const VehicleDesign& d : VehicleCatalogue()) {
    most[0] = std::max(most[0], d.paints.size());
    most[1] = std::max(most[1], d.rims.size());
    most[2] = std::max(most[2], static_cast<size_t>(d.camberOptions));
    most[3] = std::max(most[3], static_cast<size_t>(d.suspensionOptions));
  }
  const float panelWidth = 640, rowStep = 110 + style::kGap, swatchStep = 120 + 2 * 12;
  Object** panelFields[] = {&mc->paintModPanel, &mc->rimsModPanel, &mc->camberModPanel, &mc->suspensionModPanel};
  const char* previewNames[] = {"PreviewPaint", "PreviewRims", "PreviewCamber", "PreviewSuspension"};
  for (int k = 0; k < 4; ++k) {
    // Each panel as tall as the vehicle's options: paints in rows of four, the others
    // one a row (fitted when the garage opens).
    GarageOptionPanels::Layout layout;
    layout.perRow = k == 0 ? 4 : 1;
    layout.rowStep = k == 0 ? swatchStep : rowStep;
    layout.padding = k == 0 ? 76 : 80 - style::kGap;
    const float rows = std::ceil(static_cast<float>(most[k]) / static_cast<float>(layout.perRow));
    auto* panel = ui::Widget(std::string(tabNames[k]) + "Panel", frame, anchor::kTopRight, {-panelWidth / 2, -134},
                             {panelWidth, layout.padding + rows * layout.rowStep});
    layout.panel = panel->GetComponent<RectTransform>();
    layout.panel->pivot = {0.5f, 1.0f};
    panels->layouts[static_cast<size_t>(k)] = layout;
    ui::Panel(panel, style::kPanel, true);
    *panelFields[k] = panel;
    for (size_t i = 0; i < most[k]; ++i) {
      const int n = static_cast<int>(i);
      auto kind = static_cast<ModificationType>(k);
      auto pick = WithClick(click, [mc, kind, n, refresh] {
        switch (kind) {
          case ModificationType::Paint: mc->PreviewPaint(n); break;
          case ModificationType::Rims: mc->PreviewRims(n); break;
          case ModificationType::Camber: mc->PreviewCamber(n); break;
          case ModificationType::Suspension: mc->PreviewSuspension(n); break;
        }
        refresh();
      });
      std::string name = previewNames[k] + std::to_string(i);
      GarageOptionPanels::Option o;
      if (kind == ModificationType::Paint) {
        // A grid of colour swatches, four a row.
        Vector2 at{(static_cast<float>(i % 4) - 1.5f) * swatchStep, -40 - 60 - static_cast<float>(i / 4) * swatchStep};
        o = OptionButton(panel, name, at, {120, 120}, pick, true);
        mc->paintButtons.push_back(o.face);
      } else {
        Vector2 at{0, -40 - 55 - static_cast<float>(i) * rowStep};
        o = OptionButton(panel, name, at, {560, 110}, pick, false);
        if (kind == ModificationType::Rims) {
          o.swatch = ui::Picture(ui::Widget("Finish", &o.face->gameObject(), anchor::kLeft, {60, 0}, {70, 70}), "circle",
                                 Color::White(), false);
          // The name between the finish dot and the lock marker, over neither.
          auto* rt = o.caption->gameObject().GetComponent<RectTransform>();
          rt->sizeDelta.x = 350;
          rt->SetAnchoredPosition({5, 0});
          o.caption->fontSize = style::kBody + 4;  // the longest names on one line
        }
      }
      mc->LockImages(kind)->push_back(o.lock);
      panels->options[static_cast<size_t>(k)].push_back(o);
    }
  }

  // Pending changes, bottom centre between the tabs and the option panel.
  auto* pending = ui::Widget("unsavedChanges", frame, anchor::kBottom, {-155, 140}, {840, 280});
  ui::Panel(pending, style::kPanel, true);
  ui::MakeLabel(pending, "Heading", anchor::kTopLeft, {40 + 210, -45}, {420, 60}, "Not bought yet", style::kBody,
                style::kDimText, TextAnchor::MiddleLeft, true);
  mc->UnsavedTextChanges = ui::MakeLabel(pending, "UnsavedTextChanges", anchor::kTopLeft, {40 + 210, -90 - 80}, {420, 160},
                                         "", style::kBody, style::kText, TextAnchor::UpperLeft);
  auto* total = ui::Widget("Total", pending, anchor::kTopRight, {-40 - 160, -60}, {320, 80});
  ui::Picture(ui::Widget("CoinIcon", total, anchor::kLeft, {36, 0}, {60, 60}), "coin", Color::White(), false);
  mc->UnsavedTextTotalPrice = ui::MakeLabel(total, "UnsavedTextTotalPrice", anchor::kRight, {-120, 0}, {240, 80}, "0",
                                            52, style::kCoin, TextAnchor::MiddleRight, true);
  ui::MakeButton(pending, "UnsavedBuyAll", "Buy all", anchor::kBottomRight, {-40 - 160, 30 + 55}, {320, 110},
                 WithClick(click, [mc, refresh] {
                   mc->UnsavedBuyAll();
                   refresh();
                 }));
  pending->SetActive(false);
  mc->unsavedChanges = pending;

  // Leaving with changes pending: buy them, discard them, or stay.
  auto prompt = ui::MakeDialog(root, "unsavedChangesTotal", {1400, 600}, "Changes not bought");
  BodyText(prompt.panel, "Body", 100, 1000, "Buy your changes before you leave, or discard them.");
  auto* promptTotal = ui::Widget("Total", prompt.panel, anchor::kCentre, {0, 0}, {340, 90});
  ui::Picture(ui::Widget("CoinIcon", promptTotal, anchor::kLeft, {40, 0}, {66, 66}), "coin", Color::White(), false);
  auto* mirror = prompt.root->AddComponent<MirrorText>();
  mirror->source = mc->UnsavedTextTotalPrice;
  mirror->target = ui::MakeLabel(promptTotal, "Amount", anchor::kRight, {-130, 0}, {250, 90}, "0", 56, style::kCoin,
                                 TextAnchor::MiddleRight, true);
  Object* promptRoot = prompt.root;
  const float y = 48 + 55;
  ui::MakeButton(prompt.panel, "BuyAndLeave", "Buy and leave", anchor::kBottom, {-424, y}, {400, 110},
                 WithClick(click, [mc, promptRoot, refresh] {
                   mc->UnsavedBuyAll();
                   refresh();
                   if (!mc->unsavedChangesDict.empty()) return;  // not enough coins: its notice is up
                   promptRoot->SetActive(false);
                   mc->Back();
                 }));
  ui::MakeButton(prompt.panel, "DiscardAndLeave", "Discard", anchor::kBottom, {0, y}, {400, 110},
                 WithClick(click, [mc, promptRoot] {
                   mc->ResetAndGoBack();
                   promptRoot->SetActive(false);
                   mc->Back();
                 }),
                 ui::ButtonKind::Danger);
  ui::MakeButton(prompt.panel, "KeepEditing", "Keep editing", anchor::kBottom, {424, y}, {400, 110},
                 WithClick(click, [promptRoot] { promptRoot->SetActive(false); }), ui::ButtonKind::Secondary)
      ->isCancel = true;
  prompt.root->SetActive(false);
  mc->unsavedChangesTotal = prompt.root;

  // Drawn last: above the prompt, from which a purchase can also fall short.
  auto broke = ui::MakeDialog(root, "notEnoughCoins", {980, 500}, "Not enough coins");
  BodyText(broke.panel, "Body", 40, 880, "These changes cost more coins than you have.");
  BodyText(broke.panel, "Hint", -40, 880, "Finish a level to earn 600 coins.");
  ui::MakeButton(broke.panel, "Close", "OK", anchor::kBottom, {0, 48 + 55}, {360, 110},
                 WithClick(click, [cs] { cs->msgforcoinfalse(); }))
      ->isCancel = true;
  broke.root->SetActive(false);
  mc->notEnoughCoins = broke.root;
  cs->InsufficientCoin1 = broke.root;

  mc->onPrepare.push_back([panels](game::VehiclesSpecification& v) { panels->Fit(v); });
  mc->onPrepare.push_back([views](game::VehiclesSpecification& v) { PlaceViews(views, GetVehicleDesign(v.indexOfVeh)); });
  mc->onStart.push_back(refresh);
  mc->thisCanvas->SetEnabled(false);
  return {mc->thisCanvas};
}

// The orbit camera picks up from wherever the garage left the camera and glides back to
// the view the player had.
void ResumeOrbit(MenuCamera* camera) {
  if (!camera->target) return;
  Vector3 offset = camera->transform().position() - camera->target->position();
  float d = offset.Magnitude();
  if (d > 1e-3f) {
    Vector3 f = offset * (-1.0f / d);  // towards the target
    float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    float pitch = std::asin(Mathf::Clamp(-f.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // The nearest turn to the request, so the glide back takes the short way round.
    float turn = std::remainder(yaw - camera->velX, 360.0f);
    camera->x = camera->velX + turn;
    camera->y = pitch;
    camera->distance = d;
  }
  camera->SetEnabled(true);
}

}  // namespace

void BuildGarageScene() {
  Stage stage = BuildStage();

  auto* cam = Object::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->backgroundColor = kBackdrop;
  camera->fieldOfView = 40.0f;
  camera->farClip = 120.0f;
  camera->shadowDistance = 14.0f;  // the stage and the vehicle's shadow on it
  auto* orbit = cam->AddComponent<MenuCamera>();
  orbit->target = &stage.target->transform();
  orbit->distance = 8.5f;
  orbit->distanceMin = 4.5f;
  orbit->distanceMax = 14.0f;
  orbit->yMinLimit = 2.0f;  // never under the floor
  orbit->yMaxLimit = 60.0f;
  cam->transform().SetPosition({0, 1.5f, -8.5f});

  auto* sound = Object::Create("Click");
  auto* click = sound->AddComponent<AudioSource>();
  click->clip = ClipSynth::Click();

  auto* controller = Object::Create("CharacterSelector");
  auto* cs = controller->AddComponent<CharacterSelector>();
  cs->soundsource = click;
  cs->storePageUrl = kStorePage;
  for (int i = 0; i < VehicleCount(); ++i) {
    cs->characters.push_back(VehiclePrefab(i, {.menuStanding = true, .kinematic = true}));
    cs->pricesofcars.push_back(GetVehicleDesign(i).price);
  }

  auto* garage = Object::Create("ModificationsController");
  auto* mc = garage->AddComponent<ModificationsController>();
  cs->modificationsController = mc;
  mc->CameraToMove = &cam->transform();
  for (Transform* view : stage.views->transform().children()) mc->vehicleCameraPositions.push_back(view);

  Showroom showroom = BuildShowroomScreen(cs, click, orbit);
  auto* mode = showroom.canvas->gameObject().AddComponent<OrbitInputMode>();
  mode->camera = orbit;
  orbit->allowTouchOrbit = Input::touchSupported();
  BuildGarageScreen(mc, cs, click, stage.views);

  // The garage hides the showroom's own controls and holds the orbit while it is open.
  Canvas* showroomCanvas = showroom.canvas;
  mc->onStart.push_back([showroomCanvas, orbit] {
    showroomCanvas->SetEnabled(false);
    orbit->SetEnabled(false);
  });
  mc->onClose.push_back([showroomCanvas, orbit] {
    showroomCanvas->SetEnabled(true);
    ResumeOrbit(orbit);
  });
}

}  // namespace kw::content
