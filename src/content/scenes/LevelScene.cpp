// The level scenes "1", "2" and "3": one run of a level. The layouts of the scene come
// from its level file; the 13 catalogue vehicles wait inactive in Cars until the run
// picks one; the canvases are the gameplay HUD with the kit's controls on their anchors,
// pause, failed, cleared, loading, the no-advert notice and the settings panel. Scene
// objects are named after the fields that refer to them and buttons after the operation
// they call, so scripts and tests find them by those names.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Scenes.h"
#include "content/scenes/GameSettingsScreen.h"
#include "content/scenes/MusicPlayer.h"
#include "content/levels/GhostPoses.h"
#include "game/state/LevelScenes.h"
#include "content/levels/LayoutBuilder.h"
#include "content/ui/Layout.h"
#include "content/ui/Ui.h"
#include "content/vehicles/VehicleBuilder.h"
#include "game/level/run/BrakeMovement.h"
#include "game/level/cameras/CameraViews.h"
#include "game/level/cameras/ClearView.h"
#include "game/level/cameras/FinishCue.h"
#include "game/level/cameras/SeeThrough.h"
#include "game/level/run/ControlScheme.h"
#include "game/level/run/EngineSound.h"
#include "game/level/triggers/FailAndComplete.h"
#include "game/level/ghost/GhostDriver.h"
#include "game/level/ghost/GhostTrail.h"
#include "game/level/run/HUDFPS.h"
#include "game/level/run/HitThump.h"
#include "game/level/run/KeysHint.h"
#include "game/level/run/LevelAttempts.h"
#include "game/level/run/LevelKeys.h"
#include "game/level/ghost/LineOffer.h"
#include "game/level/props/WarningSprite.h"
#include "game/level/run/finishscript.h"
#include "api/carkit.h"
#include "api/engine.h"

namespace kw::content {

namespace {

using game::finishscript;
namespace st = ui::style;

constexpr int kVehicleCount = 13;

// Keeps the mirror's camera behind the player's vehicle, looking back, and draws it
// only while the mirror is on screen. The top-down view already shows what is behind,
// and the bay lies at the top of its picture in the last metres: there the mirror, on
// in reverse, shows nothing (`look` hidden) and covers nothing.
class MirrorRig : public Behaviour {
 public:
  Object* mirror = nullptr;
  Object* look = nullptr;  // the mirror's frame and glass
  Camera* camera = nullptr;
  kit::VehicleCamera* view = nullptr;
  void LateUpdate() override {
    bool topDown = view && view->view == kit::CameraView::TopDown;
    if (look && look->activeSelf() == topDown) look->SetActive(!topDown);
    bool on = mirror && mirror->activeInHierarchy() && !topDown;
    kit::CarController* car = kit::CarKit::GetPlayerVehicle();
    if (camera) camera->SetEnabled(on && car);
    if (!on || !car) return;
    Transform& t = car->transform();
    transform().SetPositionAndRotation(t.position() + t.rotation() * Vector3{0, 1.35f, -1.6f},
                                       t.rotation() * Quaternion::Euler(8, 180, 0));
  }
};

// Shows the layout's hint for a few seconds of the start, in the HUD's top row: from
// the frame's left edge to the level's panel, as tall as that panel. What reaches up
// into the row (the keys hint; in the chase views the vehicle, as the picture shows it)
// makes the plate lower where a line still fits above it, else narrower beside it. The
// chase views are not recomposed round it (that pushed the vehicle off the bottom of
// small screens); the top-down view, where the vehicle may come anywhere, counts it as
// a cover. While the mirror shows, or no part of the row is wide enough to read it in,
// it waits hidden, its seconds held. The text wraps and shrinks in the plate; the plate
// is not grown with the text size, so it never pushes its row.
class HintBand : public Behaviour {
 public:
  float seconds = 5;
  Object* plate = nullptr;
  Object* frame = nullptr;
  Object* beside = nullptr;     // the row's right end
  std::vector<Object*> others;  // panels the plate keeps clear of while they show
  std::vector<Object*> yieldTo;  // panels it waits for while they show
  kit::VehicleCamera* view = nullptr;
  static constexpr float kMinWidth = 480, kMaxWidth = 1400, kStep = 8, kLongestWait = 20;

  void Update() override {
    if (plate && plate->activeSelf()) seconds -= Time::deltaTime;
    waited_ += Time::deltaTime;
    // Not said in the first moments of the level, it is not said at all.
    if (seconds <= 0 || waited_ > kLongestWait) gameObject().SetActive(false);
  }
  void LateUpdate() override { Place(); }
  void Start() override { Place(); }

 private:
  struct Span {
    float from, to;
  };
  float waited_ = 0;
  static Rect RectOf(Object* o) { return o->GetComponent<RectTransform>()->WorldRect(); }
  static void Cut(std::vector<Span>& free, float from, float to) {
    std::vector<Span> next;
    for (Span s : free) {
      if (from > s.from) next.push_back({s.from, std::min(s.to, from)});
      if (to < s.to) next.push_back({std::max(s.from, to), s.to});
    }
    free = std::move(next);
  }
  // The vehicle as a chase view's picture shows it, in canvas units; false in the
  // top-down view (composed round the plate) or without a vehicle.
  bool VehicleRect(Rect& out) const {
    kit::CarController* car = kit::CarKit::GetPlayerVehicle();
    Camera* cam = view ? view->GetComponent<Camera>() : nullptr;
    if (!car || !cam || view->view == kit::CameraView::TopDown || Screen::height() <= 0) return false;
    Bounds b = view->vehicleBounds();
    if (b.size.x <= 0) return false;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const Rect root = RectTransform::RootRect();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
      Vector3 corner = b.center + Vector3::Scale(b.size * 0.5f, {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                                                 i & 4 ? 1.0f : -1.0f});
      Vector3 p = cam->WorldToViewport(car->transform().TransformPoint(corner), aspect);
      if (p.z <= 0.05f) return false;
      float x = root.x + (p.x + 1) * 0.5f * root.w, y = root.y + (p.y + 1) * 0.5f * root.h;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
  }
  void Place() {
    if (!plate || !frame || !beside) return;
    const Rect f = RectOf(frame), b = RectOf(beside);
    const float gap = st::kGap, top = f.y + f.h, bottom = std::min(b.y, top - st::kTouch);
    // One line of the text at the player's size, with the plate's margins.
    const float least = std::min(top - bottom, st::kBody * TextSize::Scale() * 1.3f + gap);
    // What reaches up into the row, and how high.
    std::vector<Rect> below;
    for (Object* o : others)
      if (o && o->activeInHierarchy()) below.push_back(RectOf(o));
    Rect car;
    if (VehicleRect(car)) below.push_back(car);
    std::vector<Span> free = {{f.x, b.x - gap}};
    for (const Rect& r : below)
      if (r.y + r.h + gap > top - least && r.y < top + gap) Cut(free, r.x - gap, r.x + r.w + gap);
    Span widest{0, 0};
    for (Span s : free)
      if (s.to - s.from > widest.to - widest.from) widest = s;
    const float w = std::floor(std::min(widest.to - widest.from, kMaxWidth) / kStep) * kStep;
    const float x = widest.from + (widest.to - widest.from - w) * 0.5f;
    float h = top - bottom;
    for (const Rect& r : below)
      if (r.x - gap < x + w && r.x + r.w + gap > x && r.y < top) h = std::min(h, top - (r.y + r.h + gap));
    h = std::floor(h / kStep) * kStep;
    bool fits = w >= kMinWidth && h >= std::floor(least / kStep) * kStep;
    for (Object* o : yieldTo) fits = fits && !(o && o->activeInHierarchy());
    if (plate->activeSelf() != fits) plate->SetActive(fits);
    if (!fits) return;
    ui::ResizePanel(plate, {w, h});
    auto* rt = plate->GetComponent<RectTransform>();
    const Vector2 at{std::floor(x), top - h};
    if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
  }
};

// "Parked!" the moment the vehicle stops in the bay (the finish latch set, the level not
// failed), over the second before the cleared canvas.
class ParkedBanner : public Behaviour {
 public:
  finishscript* fs = nullptr;
  Object* banner = nullptr;
  void Update() override {
    if (!fs || !banner || banner->activeSelf() || !fs->CarPlayer) return;
    if (!judge_) judge_ = Ref<game::FailAndComplete>(fs->CarPlayer->GetComponent<game::FailAndComplete>());
    Object* failed = finishscript::FailedCanvas.Get();
    if (judge_ && judge_->onceTimeFailAndComp && !(failed && failed->activeSelf())) banner->SetActive(true);
  }

 private:
  Ref<game::FailAndComplete> judge_;
};

// Mirrors the vibration toggle's state on its switch face.
class ToggleFace : public Behaviour {
 public:
  Toggle* toggle = nullptr;
  Text* caption = nullptr;
  void Update() override {
    if (toggle && caption) {
      const char* want = toggle->isOn() ? "On" : "Off";
      if (caption->text != want) caption->text = want;
    }
  }
};

// The dialogs' sizes (width, height), painted ahead by PrepareLevelScenePanels.
constexpr Vector2 kDialog{1100, 620}, kFailedDialog{1600, 620}, kSettingsDialog{1200, 920};

Object* Dialog(Object* canvas, const std::string& title, Color titleColor, Vector2 size = kDialog) {
  const float width = size.x, height = size.y;
  auto* dim = ui::Fill("Dim", canvas);
  ui::Tint(dim, st::kDimmed, true);  // the level below takes no presses
  auto* panel = ui::Widget("Panel", canvas, ui::anchor::kCentre, {0, 0}, {width, height});
  ui::Panel(panel);
  ui::CentreInFrame(panel);
  ui::MakeLabel(panel, "Title", ui::anchor::kTop, {0, -90}, {1000, 110}, title, st::kTitle, titleColor,
                TextAnchor::MiddleCenter, true);
  return panel;
}

// A row of captioned buttons along the bottom of a dialog.
Button* RowButton(Object* panel, const std::string& name, const std::string& caption, int slot, int count,
                  std::function<void()> click, ui::ButtonKind kind) {
  float width = 320, gap = st::kGap * 2;
  float x = (static_cast<float>(slot) - (static_cast<float>(count) - 1) * 0.5f) * (width + gap);
  Button* b = ui::MakeButton(panel, name, caption, ui::anchor::kBottom, {x, 110}, {width, 120}, std::move(click), kind);
  // A keyboard player's Enter does what the yellow button offers (Restart after a
  // failure), never the leftmost Main menu.
  b->focusFirst = kind == ui::ButtonKind::Primary;
  return b;
}

struct Hud {
  Object* canvas;
  Object* controls;
};

// The anchors and controls share the "Controls" parent, a side row along the bottom of
// the frame: each hangs from the side it sits on, so copying an anchor's local position
// places a control exactly there, and both stay at their own edge on any aspect.
Object* Anchor(Object* controls, const char* name, Vector2 at) {
  Object* o = ui::Widget(name, controls, ui::anchor::kBottom, at, {10, 10});
  ui::OnSideRow(o);
  return o;
}

Button* SideControl(Object* controls, const char* name, Vector2 at, float size, const char* plate, const char* icon,
                    float iconSize) {
  Button* b = ui::IconButton(controls, name, ui::anchor::kBottom, at, size, plate, icon, iconSize);
  ui::OnSideRow(&b->gameObject());
  return b;
}

// Where the anchors sit in the frame's side row (x from the row's centre; -912 and 912
// are the frame's left and right edges): steering at the left, pedals at the right,
// each control clear of the edge and of its neighbours.
constexpr Vector2 kLeftPos{-780, 130}, kRightPos{-520, 130}, kSteeringPos{-715, 200};
constexpr Vector2 kGasPos{775, 140}, kBrakePos{490, 125}, kBrakePos2{515, 200}, kGearPos{775, 500};
// The keys hint: over the steering wheel (the wheel's width, from the frame's left edge),
// clear of its top and of the left and right buttons.
constexpr Vector2 kKeysHintSize{380, 375};
constexpr Vector2 kKeysHintPos{197, 200 + 190 + st::kGap + kKeysHintSize.y * 0.5f};

void BuildHud(finishscript* fs, kit::MobileControls*& mcOut, PointerEvents*& orbitArea, const std::string& hint) {
  auto* canvas = ui::MakeCanvas("MainCanvass", 0);
  canvas->GetComponent<Canvas>()->keyNavigation = false;  // the arrows drive here
  fs->MainCanvass = canvas;

  auto* area = ui::Fill("OrbitArea", canvas);
  ui::Tint(area, Color::Clear(), true);
  orbitArea = area->AddComponent<PointerEvents>();

  // Level and hits, top right beside the pause button, below the banner band.
  auto* frame = ui::Frame(canvas);
  auto* info = ui::Widget("LevelInfo", frame, ui::anchor::kTopRight, {-140 - st::kGap - 220, -75}, {440, 150});
  ui::Panel(info, st::kPlate);
  fs->LevelNo = ui::MakeLabel(info, "LevelNo", ui::anchor::kTop, {0, -45}, {400, 60}, "Level: 1", st::kButton,
                              st::kText, TextAnchor::MiddleCenter, true);
  fs->hitCountText = ui::MakeLabel(info, "hitCountText", ui::anchor::kBottom, {0, 42}, {400, 50}, "HITS: 4", st::kBody,
                                   st::kPrimary, TextAnchor::MiddleCenter, true);
  Button* pause = ui::IconButton(frame, "pause", ui::anchor::kTopRight, {-70, -70}, 140, "rounded_panel", "pause", 80,
                                 [fs] { fs->pause(); });
  // The camera view, under the pause button.
  auto* views = canvas->AddComponent<game::CameraViews>();
  views->fss = fs;
  views->vehicleCamera = fs->vehicleCamera;
  Button* viewButton = ui::IconButton(frame, "CameraView", ui::anchor::kTopRight, {-70, -70 - 140 - st::kGap}, 140,
                                      "rounded_panel", "camera", 80, [views] { views->Cycle(); });

  // The rear mirror, top centre below the banner strip; the picture is flipped as a
  // mirror shows it.
  auto* mirror = ui::Widget("BackMirror", frame, ui::anchor::kTop, {0, -100}, {600, 200});
  auto* mirrorLook = ui::Widget("Look", mirror, ui::anchor::kCentre, {0, 0}, {600, 200});
  ui::Panel(mirrorLook, {0.05f, 0.05f, 0.06f, 0.95f});
  auto* glass = ui::Widget("Glass", mirrorLook, ui::anchor::kCentre, {0, 0}, {570, 172});
  auto* glassImage = ui::Tint(glass, Color::White(), false);
  auto target = std::make_shared<Texture>(570, 172);
  target->isRenderTarget = true;
  glassImage->texture = target;
  glassImage->flipHorizontally = true;
  mirror->SetActive(false);
  fs->BackMirror = mirror;
  auto* mirrorCam = Object::Create("MirrorCamera");
  auto* cam = mirrorCam->AddComponent<Camera>();
  cam->targetTexture = target;
  cam->depth = -1;
  cam->fieldOfView = 45;
  cam->farClip = 200;
  auto* rig = mirrorCam->AddComponent<MirrorRig>();
  rig->mirror = mirror;
  rig->look = mirrorLook;
  rig->camera = cam;
  rig->view = fs->vehicleCamera;

  Object* hintBox = nullptr;
  HintBand* hintBand = nullptr;
  if (!hint.empty()) {
    // On the canvas, placed in canvas units by HintBand: outside the frame's growth.
    auto* holder = ui::Fill("Hint", canvas);
    auto* h = hintBox = ui::Widget("Plate", holder, ui::anchor::kBottomLeft, {0, 0}, {1100, 150});
    h->GetComponent<RectTransform>()->pivot = {0, 0};
    ui::Panel(h, st::kPlate);
    auto* text = ui::Fill("Text", h);
    text->GetComponent<RectTransform>()->sizeDelta = {-2 * st::kGap, -st::kGap};
    ui::Label(text, hint, st::kBody);
    hintBand = holder->AddComponent<HintBand>();
    hintBand->plate = h;
    hintBand->frame = frame;
    hintBand->beside = info;
    hintBand->yieldTo = {mirrorLook};
    hintBand->view = fs->vehicleCamera;
  }

  auto* parked = ui::Widget("Parked", frame, ui::anchor::kCentre, {0, 180}, {640, 180});
  ui::Panel(parked, st::kPlate);
  ui::MakeLabel(parked, "Text", ui::anchor::kCentre, {0, 0}, {620, 160}, "Parked!", st::kTitle, st::kReward,
                TextAnchor::MiddleCenter, true);
  parked->SetActive(false);
  auto* parkedWatch = canvas->AddComponent<ParkedBanner>();
  parkedWatch->fs = fs;
  parkedWatch->banner = parked;

  // The keys, named once for a keyboard player: a column over the steering at the left,
  // beside the part of the screen the views are composed in, and counted among the
  // covers while shown, so it never lies over the vehicle or the way ahead.
  auto* keysHint = ui::Widget("KeysHint", frame, ui::anchor::kBottomLeft, kKeysHintPos, kKeysHintSize);
  ui::Panel(keysHint, st::kPlate);
  struct HintLine {
    const char* text;
    float height;
  };
  const HintLine lines[] = {{"Arrows or WASD\ndrive", 90}, {"Hold Down to brake,\nthen reverse", 90}, {"R gear", 45},
                            {"C camera", 45}, {"Esc pause", 45}};
  float lineTop = kKeysHintSize.y * 0.5f - 20;
  for (size_t i = 0; i < std::size(lines); ++i) {
    const float h = lines[i].height;
    ui::MakeLabel(keysHint, "Line" + std::to_string(i + 1), ui::anchor::kCentre, {0, lineTop - h * 0.5f},
                  {kKeysHintSize.x - 30, h}, lines[i].text, st::kBody);
    lineTop -= h + (i < 2 ? 10.0f : 0.0f);
  }
  keysHint->SetActive(false);
  canvas->AddComponent<game::KeysHint>()->panel = keysHint;
  if (hintBand) hintBand->others.push_back(keysHint);

  auto* fps = ui::Widget("HUDFPS", frame, ui::anchor::kTopRight, {-140 - st::kGap - 220, -150 - st::kGap - 28},
                         {220, 56});
  ui::Panel(fps, st::kPlate);
  auto* counter = fps->AddComponent<game::HUDFPS>();
  counter->_fpsText = ui::MakeLabel(fps, "Text", ui::anchor::kCentre, {0, 0}, {210, 50}, "FPS: ", st::kSmall, st::kText,
                                    TextAnchor::MiddleCenter, true);
  fps->SetActive(false);

  // Driving controls and their anchors.
  auto* controls = ui::SideRow(frame, "Controls");
  fs->OrgLeftPos = Anchor(controls, "OrgLeftPos", kLeftPos);
  fs->OrgRightPos = Anchor(controls, "OrgRightPos", kRightPos);
  fs->OrgSteeringPos = Anchor(controls, "OrgSteeringPos", kSteeringPos);
  fs->OrgGasPos = Anchor(controls, "OrgGasPos", kGasPos);
  fs->OrgBrakePos = Anchor(controls, "OrgBrakePos", kBrakePos);
  fs->BrakePos2 = Anchor(controls, "BrakePos2", kBrakePos2);
  fs->OrgGearPos = Anchor(controls, "OrgGearPos", kGearPos);

  auto* mc = canvas->AddComponent<kit::MobileControls>();
  mc->gasPedal = SideControl(controls, "Race", kGasPos, 260, "rounded_panel", "gas_pedal", 240);
  mc->brakePedal = SideControl(controls, "Break", kBrakePos, 230, "rounded_panel", "brake_pedal", 220);
  mc->leftButton = SideControl(controls, "Left", kLeftPos, 230, "circle", "arrow_left", 150);
  mc->rightButton = SideControl(controls, "Right", kRightPos, 230, "circle", "arrow_right", 150);
  auto* wheel = ui::Widget("SteeringWheel", controls, ui::anchor::kBottom, kSteeringPos, {380, 380});
  ui::OnSideRow(wheel);
  ui::Picture(wheel, "steering_wheel", {0.86f, 0.87f, 0.9f, 0.92f});
  auto* top = ui::Widget("TopMark", wheel, ui::anchor::kCentre, {0, 142}, {44, 44});
  ui::Picture(top, "circle", {1.0f, 0.76f, 0.1f, 1}, false);
  mc->steeringWheel = wheel->AddComponent<kit::SteeringWheel>();
  fs->Race = &mc->gasPedal->gameObject();
  fs->Break = &mc->brakePedal->gameObject();
  fs->Left = &mc->leftButton->gameObject();
  fs->Right = &mc->rightButton->gameObject();
  fs->SteeringWheel = wheel;

  // The views are composed in what the panels and controls leave free of the screen;
  // an arrow on its edge points to the finish while that is out of sight.
  auto* clear = canvas->AddComponent<game::ClearView>();
  clear->vehicleCamera = fs->vehicleCamera;
  clear->frame = frame;
  clear->covers = {info, &pause->gameObject(), &viewButton->gameObject(), fps, mirrorLook, fs->Race, fs->Break, fs->Left,
                   fs->Right, wheel, keysHint};
  if (hintBox) clear->coversFromAbove.push_back(hintBox);
  auto* cueBox = ui::Widget("FinishCue", canvas, ui::anchor::kBottomLeft, {0, 0}, {300, 180});
  ui::Panel(cueBox, st::kPlate);
  auto* arrow = ui::Widget("Arrow", cueBox, ui::anchor::kCentre, {0, 24}, {110, 110});
  ui::Picture(arrow, "arrow_right", {1.0f, 0.82f, 0.08f, 1}, false);
  auto* cue = canvas->AddComponent<game::FinishCue>();
  cue->fss = fs;
  cue->clearView = clear;
  cue->camera = fs->vehicleCamera ? fs->vehicleCamera->GetComponent<Camera>() : nullptr;
  cue->cue = cueBox;
  cue->arrow = &arrow->transform();
  cue->distance = ui::MakeLabel(cueBox, "Distance", ui::anchor::kBottom, {0, 32}, {290, 50}, "Finish 0 m", st::kBody,
                                st::kText, TextAnchor::MiddleCenter, true);
  cue->gap = st::kGap;
  if (hintBox) cue->texts = {hintBox};
  cueBox->SetActive(false);

  // The gear button: its faces show the gear the car is in; a press turns the
  // presentation first, then the gearbox.
  auto* gear = ui::Widget("GearButtonImg", controls, ui::anchor::kBottom, kGearPos, {160, 160});
  ui::OnSideRow(gear);
  ui::Tint(gear, Color::Clear(), true);
  auto* gearButton = gear->AddComponent<Button>();
  gearButton->AddListener([fs] {
    fs->geartoogleGun();
    if (auto* car = kit::CarKit::GetPlayerVehicle()) car->ToggleGear();
  });
  fs->GearUP = ui::Widget("GearUP", gear, ui::anchor::kCentre, {0, 0}, {160, 160});
  ui::Picture(fs->GearUP, "gear_forward", Color::White(), false);
  fs->GearDown = ui::Widget("GearDown", gear, ui::anchor::kCentre, {0, 0}, {160, 160});
  ui::Picture(fs->GearDown, "gear_reverse", Color::White(), false);
  fs->GearDown->SetActive(false);
  fs->GearButtonImg = gear;
  clear->covers.push_back(gear);

  // Where the side switch puts the controls before the anchors place them: the left
  // layout as built.
  fs->TempRectTransRace = fs->Race->transform().position();
  fs->TempRectTransLeft = fs->Left->transform().position();
  fs->TempRectTrannsRight = fs->Right->transform().position();
  fs->TempRectTransBreak = fs->Break->transform().position();
  fs->TempRectTrannsSteer = wheel->transform().position();
  fs->TempRectTransGear = gear->transform().position();
  mcOut = mc;
}

void BuildPause(finishscript* fs) {
  auto* canvas = ui::MakeCanvas("PauseCanvas", 10);
  auto* panel = Dialog(canvas, "Paused", st::kText);
  ui::MakeLabel(panel, "LevelText", ui::anchor::kTop, {0, -200}, {1000, 60}, "The level waits for you.", st::kBody,
                st::kDimText);
  ui::IconButton(panel, "SettingOPen", ui::anchor::kTopRight, {-100, -100}, 120, "rounded_panel", "settings", 80,
                 [fs] { fs->SettingOPen(); });
  ui::IconButton(panel, "GameSettingsOpen", ui::anchor::kTopLeft, {100, -100}, 120, "rounded_panel", "more", 80,
                 [] { OpenGameSettings(); });
  RowButton(panel, "GoToMainMenu", "Main menu", 0, 3, [fs] { fs->GoToMainMenu(); }, ui::ButtonKind::Secondary);
  RowButton(panel, "Restart", "Restart", 1, 3, [fs] { fs->Restart(); }, ui::ButtonKind::Secondary);
  RowButton(panel, "Resume", "Resume", 2, 3, [fs] { fs->Resume(); }, ui::ButtonKind::Primary);
  canvas->SetActive(false);
  fs->PauseCanvas = canvas;
}

// The failed dialog: main menu, skip and restart, and from the second failure in a row
// "Show the line" between skip and restart. The row is laid out for the buttons shown.
void BuildFailed(finishscript* fs) {
  auto* canvas = ui::MakeCanvas("FailedCanvass", 10);
  auto* panel = Dialog(canvas, "Level failed", st::kFailure, kFailedDialog);
  // Why the run was lost, above what to do about it.
  auto* reason = ui::MakeLabel(panel, "Reason", ui::anchor::kTop, {0, -195}, {1500, 60}, "", st::kBody, st::kFailure,
                               TextAnchor::MiddleCenter, true);
  auto* message = ui::MakeLabel(panel, "Message", ui::anchor::kTop, {0, -275}, {1500, 60},
                                "Try again, or skip it with a short video.", st::kBody, st::kText);
  std::vector<Object*> row = {
      &RowButton(panel, "GoToMainMenu", "Main menu", 0, 3, [fs] { fs->GoToMainMenu(); }, ui::ButtonKind::Secondary)
           ->gameObject(),
      &RowButton(panel, "SkipThisLevel", "Skip level", 1, 3, [fs] { fs->SkipThisLevel(); }, ui::ButtonKind::Secondary)
           ->gameObject(),
      &RowButton(panel, "ShowTheLine", "Show the line", 2, 4, [fs] { fs->ShowTheLine(); }, ui::ButtonKind::Secondary)
           ->gameObject(),
      &RowButton(panel, "Restart", "Restart", 2, 3, [fs] { fs->Restart(); }, ui::ButtonKind::Primary)->gameObject()};
  Object* showLine = row[2];
  showLine->SetActive(false);
  auto* offer = canvas->AddComponent<game::LineOffer>();
  offer->fss = fs;
  offer->ShowTheLine = showLine;
  offer->onOffer = [fs, row, reason, message](bool offered) {
    reason->text = game::FailReasonLine(fs->failReason);
    int shown = 0, count = offered ? 4 : 3;
    for (Object* b : row) {
      if (!b->activeSelf()) continue;
      float width = offered ? 370 : 320, gap = offered ? st::kGap : st::kGap * 2;
      float x = (static_cast<float>(shown++) - (static_cast<float>(count) - 1) * 0.5f) * (width + gap);
      auto* rect = b->GetComponent<RectTransform>();
      rect->sizeDelta.x = width;
      rect->SetAnchoredPosition({x, 110});
      if (Transform* caption = b->transform().Find("Text"))
        caption->gameObject().GetComponent<RectTransform>()->sizeDelta.x = width - 16;
    }
    message->text = offered ? "Stuck? Show the line: a ghost drives it ahead of you." : "Try again, or skip it with a short video.";
  };
  fs->FailedCanvass = canvas;
}

// The ghost of the proof drive and its line on the ground, for a run started from
// "Show the line" (or the show-line script command).
void BuildGhost(finishscript* fs, const char* sceneName, const levels::LevelLayout& layout) {
  int car = Prefs::GetInt("car");
  if (car < 0 || car >= kVehicleCount) car = 0;  // the level start drives vehicle 0 then
  auto track = levels::SceneGhostTrack(sceneName, layout, car);
  if (!track) return;
  auto* ghost = Object::Create("Ghost");
  auto* driver = ghost->AddComponent<game::GhostDriver>();
  driver->track = track;
  driver->fss = fs;
  driver->wheelRadius = GetVehicleDesign(car).body.wheelRadius;
  auto* trail = Object::Create("GhostTrail")->AddComponent<game::GhostTrail>();
  trail->track = track;
  trail->fss = fs;
  Log::Info("Level {0} shows the line: the proof drive of vehicle {1}.", layout.index + 1, track->vehicle);
}

void BuildCleared(finishscript* fs) {
  auto* canvas = ui::MakeCanvas("ClearCanvas", 10);
  auto* panel = Dialog(canvas, "Level cleared", st::kReward);
  auto* reward = ui::CoinDisplay(panel, "Reward", ui::anchor::kTop, {0, -235}, 600);
  reward->text = "+600";
  RowButton(panel, "GoToMainMenu", "Main menu", 0, 3, [fs] { fs->GoToMainMenu(); }, ui::ButtonKind::Secondary);
  RowButton(panel, "Restart", "Restart", 1, 3, [fs] { fs->Restart(); }, ui::ButtonKind::Secondary);
  RowButton(panel, "nextlevel", "Next level", 2, 3, [fs] { fs->nextlevel(); }, ui::ButtonKind::Primary);
  canvas->SetActive(false);
  fs->ClearCanvas = canvas;
}

void BuildLoadingAndNotice(finishscript* fs) {
  auto* loading = ui::MakeCanvas("LoadingCanvas", 40);
  ui::Tint(ui::Fill("Background", loading), st::kBackground, true);
  ui::MakeLabel(loading, "Text", ui::anchor::kCentre, {0, 0}, {1200, 120}, "Loading...", st::kHeading, st::kText,
                TextAnchor::MiddleCenter, true);
  loading->SetActive(false);
  fs->LoadingCanvas = loading;

  auto* notice = ui::MakeCanvas("NoAdAvailable", 30);
  auto* box = ui::Widget("Panel", notice, ui::anchor::kCentre, {0, 0}, {1000, 200});
  ui::Panel(box);
  ui::MakeLabel(box, "Text", ui::anchor::kCentre, {0, 0}, {960, 160},
                "No internet connection: no video to skip with.", st::kBody, st::kFailure, TextAnchor::MiddleCenter,
                true);
  notice->SetActive(false);
  fs->NoAdAvailable = notice;
}

// One option button of the settings: a caption and a tick shown while it is the choice.
constexpr Vector2 kOptionSize{240, 120};
constexpr float kOptionStep = kOptionSize.x + st::kGap;
constexpr float kFirstOption = 330 + kOptionSize.x * 0.5f;  // right of the row captions

Button* OptionButton(Object* row, const std::string& name, const std::string& caption, int slot,
                     std::function<void()> click, Object** mark, const char* markName) {
  auto* b = ui::MakeButton(row, name, caption, ui::anchor::kLeft, {kFirstOption + kOptionStep * static_cast<float>(slot), 0},
                           kOptionSize, std::move(click), ui::ButtonKind::Secondary);
  auto* m = ui::Widget(markName, &b->gameObject(), ui::anchor::kTopRight, {-22, -22}, {40, 40});
  ui::Picture(m, "check", st::kPrimary, false);
  *mark = m;
  return b;
}

// An on/off switch of the settings; its caption follows its state.
Toggle* SwitchButton(Object* row, const std::string& name, bool on) {
  auto* o = ui::Widget(name, row, ui::anchor::kLeft, {kFirstOption, 0}, kOptionSize);
  ui::Panel(o, ui::style::kSecondary, true);
  auto* toggle = o->AddComponent<Toggle>();
  auto* caption = ui::MakeLabel(o, "Text", ui::anchor::kCentre, {0, 0}, {kOptionSize.x - 16, kOptionSize.y}, on ? "On" : "Off",
                                st::kButton, st::kText, TextAnchor::MiddleCenter, true);
  toggle->SetIsOn(on, false);
  auto* face = o->AddComponent<ToggleFace>();
  face->toggle = toggle;
  face->caption = caption;
  return toggle;
}

void BuildSettings(finishscript* fs) {
  auto* canvas = ui::MakeCanvas("SettingPanel", 20);
  auto* panel = Dialog(canvas, "Settings", st::kText, kSettingsDialog);
  // Opaque: the pause panel it opens from must not show through.
  panel->GetComponent<Image>()->color.a = 1.0f;
  fs->Selected = ui::Icon("check");
  fs->UnSelected = ui::PanelSprite({4, 4}, Color::Clear());  // the choice is ticked, the others plain

  auto rowAt = [panel](const char* name, const char* caption, int k) {
    auto* row = ui::Widget(name, panel, ui::anchor::kTop, {0, -225 - static_cast<float>(k) * (kOptionSize.y + st::kGap)},
                           {1100, kOptionSize.y});
    ui::MakeLabel(row, "Caption", ui::anchor::kLeft, {40 + 140, 0}, {280, 100}, caption, st::kBody, st::kDimText,
                  TextAnchor::MiddleLeft, true);
    return row;
  };
  // Steering: the three schemes; the tick follows the kit's mode.
  auto* steer = rowAt("Steering", "Steer", 0);
  OptionButton(steer, "ChangeControlsTilt", "Tilt", 0, [fs] { fs->ChangeControls("tilt"); }, &fs->Tilltyellow,
               "Tilltyellow");
  OptionButton(steer, "ChangeControlsButtons", "Buttons", 1, [fs] { fs->ChangeControls("Button Touch"); },
               &fs->touchyellow, "touchyellow");
  OptionButton(steer, "ChangeControlsSteering", "Wheel", 2, [fs] { fs->ChangeControls("Steering"); },
               &fs->steertyellow, "steertyellow");

  auto* side = rowAt("Side", "Steer on", 1);
  OptionButton(side, "USeLeftSymmetry", "Left", 0, [fs] { fs->ButtonClickSound(); fs->USeLeftSymmetry(); },
               &fs->Leftsymetrtt, "Leftsymetrtt");
  OptionButton(side, "USeRightSymmtery", "Right", 1, [fs] { fs->ButtonClickSound(); fs->USeRightSymmtery(); },
               &fs->Righsymetrtt, "Righsymetrtt");
  fs->Righsymetrtt->GetComponent<Image>()->sprite = fs->UnSelected;

  auto* vib = rowAt("Vibration", "Vibration", 2);
  Toggle* toggle = SwitchButton(vib, "VibrationToggle", true);
  toggle->onValueChanged.push_back([fs](bool) {
    fs->ButtonClickSound();
    fs->TootleCheckForVibration();
  });
  fs->VibrationToggle = toggle;
  fs->VibrationOn = ui::Widget("VibrationOn", &toggle->gameObject(), ui::anchor::kTopRight, {-22, -22}, {40, 40});
  ui::Picture(fs->VibrationOn, "check", st::kPrimary, false);

  // The frame-rate counter, shown on request.
  auto* fpsRow = rowAt("FrameRate", "Frame rate", 3);
  Toggle* fps = SwitchButton(fpsRow, "ShowFps", false);
  fps->onValueChanged.push_back([fs](bool on) {
    fs->ButtonClickSound();
    if (!fs->MainCanvass) return;
    if (Transform* t = fs->MainCanvass->transform().Find("Frame/HUDFPS")) t->gameObject().SetActive(on);
  });

  RowButton(panel, "Rate_us", "Rate us", 0, 2, [fs] { fs->Rate_us(); }, ui::ButtonKind::Secondary);
  RowButton(panel, "SettingClose", "Done", 1, 2, [fs] { fs->SettingClose(); }, ui::ButtonKind::Primary);
  canvas->SetActive(false);
  fs->SettingPanel = canvas;
}

// The warning sign above a forgiven obstacle.
Prefab WarningPrefab() {
  return Prefab{"WarningSign", [](Object& root) {
                  auto* s = root.AddComponent<SpriteRenderer>();
                  s->sprite = ui::Icon("warning");
                  s->worldSize = 0.9f;
                  root.AddComponent<game::WarningSprite>();
                }};
}

void BuildVehicles(finishscript* fs) {
  for (int i = 0; i < kVehicleCount; ++i) {
    Object* car = Object::Instantiate(VehiclePrefab(i));
    car->SetActive(false);  // the run activates the chosen one; nothing else wakes
    car->SetTag("Player");
    auto* fc = car->AddComponent<game::FailAndComplete>();
    fc->fss = fs;
    if (Transform* body = car->transform().Find("Body")) fc->BodyOfVehicle = body->gameObject().GetComponent<MeshRenderer>();
    fc->index = 0;
    for (auto* w : car->GetComponentsInChildren<kit::WheelCollider>(true))
      w->gameObject().AddComponent<game::BrakeMovement>()->keepOwnSuspension = true;
    car->AddComponent<game::HitThump>();
    car->AddComponent<game::EngineSound>();
    fs->Cars.push_back(car);
  }
}

}  // namespace

void PrepareLevelScenePanels() {
  for (Vector2 size : {kDialog, kFailedDialog, kSettingsDialog}) ui::PreparePanel(size);
}

void BuildLevelScene(const char* sceneName) {
  // The kit runs the scheme the player chose, read from the store at every level
  // start: a new run of the game must not fall back to the wheel while the settings
  // still hold buttons or tilt.
  kit::CarKit::SetMobileControlMode(game::KitModeOfControl(Prefs::GetInt("control")));
  // A run can start here too (--scene); the player of an earlier scene keeps playing.
  BuildMusicPlayer();
  RenderSettings::Scene().fog = true;
  auto* sun = Object::Create("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  auto* cam = Object::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->farClip = 400;
  auto* vc = cam->AddComponent<kit::VehicleCamera>();
  vc->measureFromBounds = true;  // every vehicle shows the road ahead, the minibus as the hatchback
  vc->rotationSpeed = 8.0f;      // the view turns with the vehicle, not after it

  auto* controller = Object::Create("finishscript");
  auto* fs = controller->AddComponent<finishscript>();
  fs->vehicleCamera = vc;
  auto* seeThrough = cam->AddComponent<game::SeeThrough>();  // a roof over the vehicle never hides it
  seeThrough->fss = fs;
  seeThrough->vehicleCamera = vc;
  fs->warningPrefab = WarningPrefab();
  fs->AudioSrce = controller->AddComponent<AudioSource>();
  fs->UiSound = ClipSynth::Click();
  fs->ReverseSound = ClipSynth::ReverseBeep();
  fs->LevelFail = ClipSynth::Failed();
  for (int i = 0; i < ClipSynth::kJingleCount; ++i) fs->LevelClear.push_back(ClipSynth::ClearedJingle(i));

  constexpr int kLastLayoutIndex = 500;
  // Only the layout of the level being played is read: the other slots stay empty,
  // and a level of another scene finds none here. The index is clamped as the level
  // start clamps it.
  int level = std::clamp(Prefs::GetInt("level"), 0, kLastLayoutIndex);
  int base = game::LevelSceneBase(sceneName);
  const levels::LevelLayout* current = nullptr;
  if (level >= base && level <= kLastLayoutIndex && game::LevelSceneName(level) == sceneName) {
    current = levels::SceneLayout(level);
    fs->LevelsTwenty.assign(static_cast<size_t>(level - base + 1), Prefab{});
    fs->LevelsTwenty.back() = levels::SceneLayoutPrefab(level);
  }
  std::string hint = current ? current->hint : std::string();

  kit::MobileControls* mc = nullptr;
  PointerEvents* orbitArea = nullptr;
  BuildHud(fs, mc, orbitArea, hint);
  vc->orbitArea = orbitArea;
  BuildPause(fs);
  BuildGameSettings(ui::ClickSource(Object::Create("GameSettingsClick")));
  BuildFailed(fs);
  BuildCleared(fs);
  BuildLoadingAndNotice(fs);
  BuildSettings(fs);
  BuildVehicles(fs);
  controller->AddComponent<game::LevelKeys>()->fss = fs;
  if (current && game::LevelAttempts::TakeLineRequest(current->index)) BuildGhost(fs, sceneName, *levels::SceneLayout(current->index, true));
}

}  // namespace kw::content
