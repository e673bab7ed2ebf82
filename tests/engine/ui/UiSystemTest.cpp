/*
 * Builds small canvases of widgets and drives a UiSystem over them, checking which widget is hit,
 * pressed, clicked, dragged, hovered, selected or found by name. Input comes in two ways: direct
 * calls such as ClickAt and Hold take canvas units, while the mouse and touch helpers write window
 * pixels into the shared Input state, which the system polls during a frame. Buttons append their
 * names to one list, so a test reads back both the order and the number of clicks. A frame of raw
 * input has to go in order: BeginFrame, then the changes, then Frame.
 */
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/engine.h"
#include "support/EngineFixture.h"

using namespace kw::engine;

namespace {

// Registers its own UiSystem with the runtime for the length of one test, so polling happens
// inside Frame just as it would in the running program.
class UiSystemTest : public kw::test::EngineFixture {
 protected:
  // Input, screen size and selection are reached through static calls and outlive a test, so each
  // one is put back to a known value here. At 1920 x 1080 one pixel equals one canvas unit, which
  // lets most tests use the same numbers for both.
  void SetUp() override {
    Input::State() = InputState{};
    Device::Headless().width = 1920;
    Device::Headless().height = 1080;
    EventSystem::SetSelectedGameObject(nullptr);
    runtime().AddService(&ui);
  }
  void TearDown() override {
    // The runtime was given the address of a member, so it has to let go of it before the fixture
    // is destroyed.
    runtime().RemoveService(&ui);
    Input::State() = InputState{};
    Device::Headless().width = 1920;
    Device::Headless().height = 1080;
  }

  Object* MakeCanvas(const char* name, int order = 0) {
    Object* o = Object::Create(name);
    o->AddComponent<Canvas>()->sortingOrder = order;
    o->AddComponent<RectTransform>();
    return o;
  }
  // A widget placed by its bottom-left corner inside its parent's rectangle.
  Object* MakeWidget(const char* name, Object* parent, Rect r) {
    Object* o = Object::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // With anchors and pivot all at the parent's bottom-left corner, the anchored position is
    // simply the offset of this widget's own bottom-left corner. A widget at {200, 200} inside a
    // panel at {100, 100} therefore starts at 300, 300.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {r.w, r.h};
    rt->SetAnchoredPosition({r.x, r.y});
    // The image is what a raycast hits; an object with only a rectangle lets the pointer through.
    o->AddComponent<Image>();
    return o;
  }
  Button* MakeButton(const char* name, Object* parent, Rect r) {
    Object* o = MakeWidget(name, parent, r);
    auto* b = o->AddComponent<Button>();
    // The listener keeps the name as a bare pointer, so callers must pass text that outlives the
    // button, such as a literal.
    b->AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // An empty string stands for no hit, which lets a miss sit in the same table as the named hits.
  std::string HitName(Vector2 p) {
    Object* h = ui.Raycast(p);
    return h ? h->name() : "";
  }
  // Moves the mouse and runs one frame. A button0 of 1 presses, 0 releases, and the default -1
  // leaves the button as it was, which is how a drag keeps it held between calls.
  void MouseAt(Vector2 pixels, int button0 = -1) {
    auto& s = Input::State();
    s.BeginFrame();
    // The delta needs the old position, so it is worked out before that is overwritten.
    s.mouseDelta = pixels - s.mousePosition;
    s.mousePosition = pixels;
    if (button0 >= 0) s.SetMouseButton(0, button0 == 1);
    Frame();
  }
  // Updates the finger if it is already in the list and adds it otherwise. Unlike MouseAt it runs
  // no frame and does not call BeginFrame, so several fingers can change within one frame and the
  // caller does both steps.
  void SetTouch(int finger, TouchPhase phase, Vector2 pixels) {
    auto& ts = Input::State().touches;
    for (auto& t : ts)
      if (t.fingerId == finger) {
        t.deltaPosition = pixels - t.position;
        t.phase = phase;
        t.position = pixels;
        return;
      }
    // A new finger starts with a zero delta, since it has no earlier position.
    ts.push_back({finger, phase, pixels, {}});
  }

  UiSystem ui;
  std::vector<std::string> clicks;
};

TEST_F(UiSystemTest, HitsGoToTheTopmostTargetInReverseDrawOrder) {
  // Created first but sorted above: the overlay canvas wins where it covers.
  Object* overlay = MakeCanvas("Overlay", 5);
  MakeWidget("Popup", overlay, {1500, 800, 200, 200});
  Object* canvas = MakeCanvas("Canvas", 0);
  Object* panel = MakeWidget("Panel", canvas, {100, 100, 1000, 800});
  MakeWidget("Back", panel, {0, 0, 400, 400});
  // In canvas units Back covers 100 to 500 on both axes and Front 300 to 700, so they overlap from
  // 300 to 500. Icon covers 350 to 450, inside that overlap.
  Object* front = MakeWidget("Front", panel, {200, 200, 400, 400});  // later sibling
  MakeWidget("Icon", front, {50, 50, 100, 100});                     // child of the later one
  Object* label = MakeWidget("Label", panel, {700, 0, 100, 100});
  label->GetComponent<Image>()->raycastTarget = false;               // lets hits through
  Object* off = MakeWidget("DisabledImage", panel, {800, 0, 100, 100});
  off->GetComponent<Image>()->SetEnabled(false);
  MakeWidget("Corner", canvas, {1550, 850, 300, 200});               // under the popup

  // The point 320, 320 lies in both Back and Front, and the later sibling wins. At 850, 150 and
  // 950, 150 the label and the disabled image are passed over and the panel behind them answers.
  // Popup and Corner both cover 1600, 900, where the higher sorting order decides, but only Corner
  // reaches 1800, 1000.
  const struct {
    Vector2 p;
    const char* hit;
  } cases[] = {
      {{150, 150}, "Back"},     {{320, 320}, "Front"},  {{360, 360}, "Icon"},   {{800, 600}, "Panel"},
      {{850, 150}, "Panel"},    {{950, 150}, "Panel"},  {{1600, 900}, "Popup"}, {{1800, 1000}, "Corner"},
      {{1900, 50}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HitName(c.p), c.hit) << c.p.x << "," << c.p.y;

  // Bringing Back to the front reverses the overlap.
  UiSystem::FindWidget("Back")->transform().SetAsLastSibling();
  // Front and its child Icon also cover this point, so moving Back last puts it above the whole
  // Front branch and not just above Front itself.
  EXPECT_EQ(HitName({350, 350}), "Back");

  // Equal sorting orders: the later canvas is on top; disabling it uncovers the other.
  Object* hud = MakeCanvas("Hud", 0);
  MakeWidget("HudBar", hud, {0, 0, 1920, 250});
  EXPECT_EQ(HitName({150, 150}), "HudBar");
  hud->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitName({150, 150}), "Back");
  std::vector<Canvas*> order;
  UiSystem::CanvasesInDrawOrder(order);
  // The disabled Hud is left out of the list, and the rest run from back to front, lowest sorting
  // order first.
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0]->name(), "Canvas");
  EXPECT_EQ(order[1]->name(), "Overlay");
}

TEST_F(UiSystemTest, ClickNeedsPressAndReleaseOnTheSameWidget) {
  Object* canvas = MakeCanvas("Canvas");
  Button* play = MakeButton("Play", canvas, {100, 100, 200, 100});
  MakeButton("Quit", canvas, {400, 100, 200, 100});
  auto* toggle = MakeWidget("Sound", canvas, {700, 100, 100, 100})->AddComponent<Toggle>();
  std::vector<bool> toggled;
  toggle->onValueChanged.push_back([&](bool on) { toggled.push_back(on); });

  EXPECT_TRUE(ui.ClickAt({200, 150}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
  // Press on Play, slide off and release on Quit: neither clicks.
  ui.PressAt({200, 150});
  EXPECT_TRUE(play->isPressed());
  // The pointer that pressed Play stays tied to it while it moves, so arriving over Quit does not
  // turn the release into a click there.
  ui.MoveTo({500, 150});
  ui.ReleaseAt({500, 150});
  EXPECT_FALSE(play->isPressed());
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(ui.Click("Sound"));
  EXPECT_TRUE(ui.Click("Sound"));
  // The toggle starts off, so two clicks report on and then off.
  EXPECT_EQ(toggled, (std::vector<bool>{true, false}));

  // The real mouse: down in one frame, up in the next, in pixels.
  MouseAt({500, 150}, 1);
  EXPECT_TRUE(UiSystem::FindWidget("Quit")->GetComponent<Button>()->isPressed());
  MouseAt({500, 150}, 0);
  EXPECT_EQ(clicks.back(), "Quit");
  // Down and up within one frame still click once.
  auto& s = Input::State();
  // By the time the system polls, the button is already up again. The press has to be seen from
  // what happened during the frame and not from the current state. The pointer still rests on
  // Quit, making the third click after Play and Quit.
  s.BeginFrame();
  s.SetMouseButton(0, true);
  s.SetMouseButton(0, false);
  Frame();
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(UiSystemTest, NonInteractableSwallowsTheHitWithoutActing) {
  Object* canvas = MakeCanvas("Canvas");
  MakeButton("Below", canvas, {100, 100, 400, 400});
  // Locked lies entirely on top of Below, so the click at 250, 250 would reach Below if a locked
  // button let hits through.
  Button* locked = MakeButton("Locked", canvas, {200, 200, 100, 100});
  locked->interactable = false;
  int downs = 0;
  locked->onPointerDown.push_back([&] { ++downs; });
  Object* before = MakeWidget("Selected", canvas, {1000, 1000, 10, 10});
  EventSystem::SetSelectedGameObject(before);

  // The call reports false because nothing was clicked, although a widget was hit. The press is
  // swallowed completely: no pointer-down event, no pressed state and no change of selection.
  EXPECT_FALSE(ui.ClickAt({250, 250}));
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(downs, 0);
  EXPECT_FALSE(locked->isPressed());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), before);
  locked->interactable = true;
  ui.ClickAt({250, 250});
  EXPECT_EQ(clicks, std::vector<std::string>{"Locked"});
}

TEST_F(UiSystemTest, InactiveParentHidesItsChildren) {
  Object* canvas = MakeCanvas("Canvas");
  MakeButton("Below", canvas, {0, 0, 600, 600});
  Object* popup = MakeWidget("Popup", canvas, {100, 100, 400, 400});
  // Ok ends up at 200 to 300 on both axes, as its offset adds to the popup's. Below covers the
  // same point, so it shows where the click goes once the popup is inactive.
  MakeButton("Ok", popup, {100, 100, 100, 100});
  ui.ClickAt({250, 250});
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
  popup->SetActive(false);
  ui.ClickAt({250, 250});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Ok", "Below"}));
  // A disabled canvas takes nothing at all.
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_FALSE(ui.ClickAt({250, 250}));
  // Clicking by name fails as well and logs the reason, which separates a hidden widget from one
  // that does not exist.
  EXPECT_FALSE(ui.Click("Ok"));
  EXPECT_TRUE(LogHas("UI widget Ok is not active."));
}

TEST_F(UiSystemTest, HoldKeepsPressedAcrossFramesUntilRelease) {
  Object* canvas = MakeCanvas("Canvas");
  Button* gas = MakeButton("Race", canvas, {1600, 100, 200, 300});
  std::vector<std::string> events;
  gas->onPointerDown.push_back([&] { events.push_back("down"); });
  gas->onPointerUp.push_back([&] { events.push_back("up"); });

  EXPECT_TRUE(ui.Hold("Race"));
  // The real mouse button is up during all of these frames, so polling must not release a press
  // that was started by Hold.
  StepFrames(30);
  EXPECT_TRUE(gas->isPressed());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), &gas->gameObject());
  ui.Release();
  EXPECT_FALSE(gas->isPressed());
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  // Releasing over the widget that was held counts as an ordinary click.
  EXPECT_EQ(clicks.size(), 1u);

  // Hidden while held: the pedal lets go at the next poll.
  ui.Hold("Race");
  gas->gameObject().SetActive(false);
  // The poll notices that the pressed object went inactive and sends the up event itself, so code
  // that paired down with up is not left waiting.
  Frame();
  EXPECT_FALSE(gas->isPressed());
  EXPECT_EQ(events.back(), "up");
  gas->gameObject().SetActive(true);
  // The object is active again by now, but the press ended at the poll, so there is nothing left
  // for this release to complete.
  ui.Release();
  EXPECT_EQ(clicks.size(), 1u) << "no click for a press that was cut off";
}

TEST_F(UiSystemTest, DragReportsDeltasInCanvasUnits) {
  Device::Headless().width = 1280;
  Device::Headless().height = 720;  // 1.5 canvas units per pixel
  Object* canvas = MakeCanvas("Canvas");
  Object* area = MakeWidget("SteeringWheel", canvas, {0, 0, 960, 1080});
  auto* pe = area->AddComponent<PointerEvents>();
  std::vector<std::string> log;
  // Makes a listener that writes its label, the delta and the position as one line, so a single
  // comparison covers values and event order together.
  auto rec = [&](const char* what) {
    return [&log, what](const PointerEventData& d) {
      log.push_back(std::string(what) + " " + ToText(d.delta.x) + "," + ToText(d.delta.y) + " @" +
                    ToText(d.position.x) + "," + ToText(d.position.y));
    };
  };
  pe->onDown.push_back(rec("down"));
  pe->onBeginDrag.push_back(rec("begin"));
  pe->onDrag.push_back(rec("drag"));
  pe->onEndDrag.push_back(rec("end"));
  pe->onUp.push_back(rec("up"));

  MouseAt({100, 100}, 1);
  // Nothing is logged for this move, but its distance is not lost: the drag that starts in the
  // next frame reports the full 15 units from the press at 150.
  MouseAt({102, 100});   // 3 units: below the drag threshold
  MouseAt({110, 100});   // 15 units from the press: a drag, delta from the press point
  MouseAt({110, 120});
  // The move is 590 pixels, or 885 units, and ends at 1050, past the area's right edge at 960. The
  // press keeps the events on the area, and this one frame gives the last drag, then up, then the
  // end of the drag.
  MouseAt({700, 120}, 0);  // released beyond the area: the drag still ends there
  EXPECT_EQ(log, (std::vector<std::string>{"down 0,0 @150,150", "begin 15,0 @165,150", "drag 15,0 @165,150",
                                           "drag 0,30 @165,180", "drag 885,0 @1050,180", "up 0,0 @1050,180",
                                           "end 0,0 @1050,180"}));
}

TEST_F(UiSystemTest, EnterAndExitFollowThePointer) {
  Object* canvas = MakeCanvas("Canvas");
  Object* area = MakeWidget("OrbitArea", canvas, {0, 0, 1000, 1000});
  MakeButton("Garage", area, {100, 100, 100, 100});  // inside the area: still over it
  MakeButton("Beside", canvas, {1200, 100, 100, 100});
  auto* pe = area->AddComponent<PointerEvents>();
  std::vector<bool> over;
  pe->onEnter.push_back([&](const PointerEventData&) { over.push_back(true); });
  pe->onExit.push_back([&](const PointerEventData&) { over.push_back(false); });

  MouseAt({500, 500});
  MouseAt({150, 150});
  MouseAt({1250, 150});
  MouseAt({1250, 160});
  // Moving onto Garage, a child of the area, gives no exit. The second move over Beside gives no
  // repeated exit either, so two events remain from four moves.
  EXPECT_EQ(over, (std::vector<bool>{true, false}));
  EXPECT_EQ(ui.HoveredObject(UiSystem::kMousePointerId)->name(), "Beside");
  // A finger enters on touch-down and leaves when lifted.
  SetTouch(3, TouchPhase::Began, {500, 500});
  Frame();
  Input::State().BeginFrame();
  SetTouch(3, TouchPhase::Ended, {500, 500});
  Frame();
  EXPECT_EQ(over, (std::vector<bool>{true, false, true, false}));
}

TEST_F(UiSystemTest, TwoFingersHoldGasWhileSteering) {
  Object* canvas = MakeCanvas("Canvas");
  Button* gas = MakeButton("Race", canvas, {1600, 100, 200, 300});
  Button* brake = MakeButton("Break", canvas, {1300, 100, 200, 300});
  auto* wheel = MakeWidget("SteeringWheel", canvas, {100, 100, 400, 400})->AddComponent<PointerEvents>();
  float steer = 0;
  // Sums the drag deltas, so the total shows whether any movement was lost or counted twice.
  wheel->onDrag.push_back([&](const PointerEventData& d) { steer += d.delta.x; });

  auto& s = Input::State();
  s.BeginFrame();
  SetTouch(0, TouchPhase::Began, {1700, 200});
  Frame();
  EXPECT_TRUE(gas->isPressed());
  s.BeginFrame();
  SetTouch(1, TouchPhase::Began, {300, 300});
  Frame();
  for (int i = 1; i <= 5; ++i) {
    s.BeginFrame();
    // The finger goes from 300 to 400 in five moves of 20. The screen is at one unit per pixel and
    // the first move already starts the drag, so the sum comes to exactly 100.
    SetTouch(1, TouchPhase::Moved, {300.0f + 20 * i, 300});
    Frame();
    EXPECT_TRUE(gas->isPressed());
  }
  EXPECT_FLOAT_EQ(steer, 100);
  s.BeginFrame();
  SetTouch(1, TouchPhase::Ended, {400, 300});
  Frame();
  EXPECT_TRUE(gas->isPressed()) << "lifting the steering finger keeps the gas held";
  // A third finger on the same pedal; it stays pressed until both are lifted.
  s.BeginFrame();
  SetTouch(2, TouchPhase::Began, {1650, 150});
  Frame();
  s.BeginFrame();
  SetTouch(0, TouchPhase::Ended, {1700, 200});
  Frame();
  // Finger 0 was lifted over the pedal, but finger 2 still presses it. The pressed state has to
  // follow the remaining fingers and not just the last release.
  EXPECT_TRUE(gas->isPressed());
  s.BeginFrame();
  // The point 1400, 150 is inside the brake, yet the finger still belongs to the widget it first
  // pressed.
  SetTouch(2, TouchPhase::Moved, {1400, 150});  // slides onto the brake: still holds gas
  Frame();
  EXPECT_TRUE(gas->isPressed());
  EXPECT_FALSE(brake->isPressed());
  s.BeginFrame();
  s.touches.clear();  // vanished without an end: released, no click
  Frame();
  EXPECT_FALSE(gas->isPressed());
  // The single click comes from lifting finger 0 over the pedal; finger 2 vanished and added none.
  EXPECT_EQ(clicks, std::vector<std::string>{"Race"});
}

TEST_F(UiSystemTest, SelectedObjectIsTheLastPressedControl) {
  Object* canvas = MakeCanvas("Canvas");
  Object* grid = MakeWidget("Grid", canvas, {0, 0, 1000, 500});
  MakeButton("7", grid, {0, 0, 100, 100});
  Object* icon = MakeWidget("LockIcon", UiSystem::FindWidget("Grid/7"), {10, 10, 50, 50});  // hit bubbles up
  // Read inside the listener to show that selection is updated before the click is reported, so a
  // handler can ask which control was clicked.
  std::string selectedAtClick;
  UiSystem::FindWidget("7")->GetComponent<Button>()->AddListener(
      [&] { selectedAtClick = EventSystem::currentSelectedGameObject()->name(); });
  ui.ClickAt({30, 30});
  // The raycast returns the icon itself; passing the press up to the button that owns it is a
  // later step.
  EXPECT_EQ(ui.Raycast({30, 30}), icon);
  EXPECT_EQ(selectedAtClick, "7");
  EXPECT_EQ(EventSystem::currentSelectedGameObject()->name(), "7");
  ui.ClickAt({500, 400});  // on the grid's background, no control: deselects
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(UiSystemTest, CanvasScalesToTheScreen) {
  // The canvas is at least 1920 x 1080 units and grows along one axis when the shape differs. For
  // 800 x 480 the scale is the smaller of 800/1920 and 480/1080, about 0.4167, which gives 1920 x
  // 1152.
  const struct {
    int w, h;
    float canvasW, canvasH;
  } screens[] = {{1920, 1080, 1920, 1080}, {1280, 720, 1920, 1080}, {800, 480, 1920, 1152}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(sc.w);
    Device::Headless().width = sc.w;
    Device::Headless().height = sc.h;
    Rect root = RectTransform::RootRect();
    EXPECT_FLOAT_EQ(root.w, sc.canvasW);
    EXPECT_FLOAT_EQ(root.h, sc.canvasH);
  }
  Object* canvas = MakeCanvas("Canvas");
  // Pinned to the top-right corner, 200 x 100.
  Object* pause = Object::Create("Pause", canvas);
  auto* rt = pause->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
  rt->sizeDelta = {200, 100};
  pause->AddComponent<Image>();
  pause->AddComponent<Button>()->AddListener([&] { clicks.push_back("Pause"); });
  // Stretched over the whole canvas.
  Object* fade = Object::Create("Fade", canvas);
  auto* fr = fade->AddComponent<RectTransform>();
  fr->anchorMin = {0, 0};
  fr->anchorMax = {1, 1};
  // With anchors spread over the parent, the size delta is added to the parent's size, so zero
  // means exactly as large as the canvas. Fade has no image, so it does not block clicks on Pause
  // although it comes later.
  fr->sizeDelta = {0, 0};

  // The widgets already exist when the screen changes here, so their rectangles have to follow the
  // current size and not the one at creation.
  for (const auto& sc : screens) {
    SCOPED_TRACE(sc.w);
    Device::Headless().width = sc.w;
    Device::Headless().height = sc.h;
    Rect r = rt->WorldRect();
    EXPECT_FLOAT_EQ(r.x + r.w, sc.canvasW);
    EXPECT_FLOAT_EQ(r.y + r.h, sc.canvasH);
    EXPECT_FLOAT_EQ(fr->WorldRect().w, sc.canvasW);
    EXPECT_FLOAT_EQ(fr->WorldRect().h, sc.canvasH);
    // Five pixels in from the window's top-right corner is on the button.
    clicks.clear();
    MouseAt({static_cast<float>(sc.w) - 5, static_cast<float>(sc.h) - 5}, 1);
    MouseAt({static_cast<float>(sc.w) - 5, static_cast<float>(sc.h) - 5}, 0);
    EXPECT_EQ(clicks, std::vector<std::string>{"Pause"});
    Vector2 px = UiSystem::CanvasToScreen(UiSystem::WidgetCentre(*pause));
    // The button is 200 units wide and ends at the right edge, so its centre is 100 units in. On
    // the 800 pixel screen that is 800 - 41.67, about 758.33.
    EXPECT_NEAR(px.x, sc.w - 100 * UiSystem::ScaleFactor(), 1e-2f);
  }
}

TEST_F(UiSystemTest, FindWidgetByNameOrPath) {
  Object* canvas = MakeCanvas("Canvas");
  Object* menu = MakeWidget("Menu", canvas, {0, 0, 500, 500});
  Object* settings = MakeWidget("Settings", canvas, {600, 0, 500, 500});
  Button* menuPlay = MakeButton("Play", menu, {0, 0, 100, 100});
  Button* settingsPlay = MakeButton("Play", settings, {0, 0, 100, 100});
  EXPECT_EQ(UiSystem::FindWidget("Canvas/Settings/Play"), &settingsPlay->gameObject());
  EXPECT_EQ(UiSystem::FindWidget("Menu/Play"), &menuPlay->gameObject());
  // Two widgets match, and the one that comes first in the hierarchy is returned while both are
  // active.
  EXPECT_EQ(UiSystem::FindWidget("Play"), &menuPlay->gameObject());
  menu->SetActive(false);
  EXPECT_EQ(UiSystem::FindWidget("Play"), &settingsPlay->gameObject()) << "active first";
  // A longer path leaves one candidate, and an inactive match is still better than none. Callers
  // must therefore not take a found widget to be a visible one.
  EXPECT_EQ(UiSystem::FindWidget("Menu/Play"), &menuPlay->gameObject()) << "inactive when only";
  EXPECT_EQ(UiSystem::FindWidget("Other/Play"), nullptr);
  EXPECT_EQ(UiSystem::FindWidget(""), nullptr);

  EXPECT_TRUE(ui.Click("Canvas/Settings/Play"));
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
  EXPECT_FALSE(ui.Click("Nowhere"));
  EXPECT_TRUE(LogHas("UI widget not found: Nowhere"));
  // Covered: the click lands on the cover, and the caller hears about it.
  MakeButton("Cover", canvas, {550, 0, 200, 200});
  // The click still goes through at that point and presses Cover. False means that the named
  // widget was not the one clicked, not that nothing happened.
  EXPECT_FALSE(ui.Click("Settings/Play"));
  EXPECT_TRUE(LogHas("UI widget Settings/Play is covered by Cover."));
  EXPECT_EQ(clicks.back(), "Cover");
}

}  // namespace
