// What a player sees and presses while driving: the level camera's three views frame
// every vehicle with the course ahead in sight, the camera button and C cycle them and
// the choice is kept, Down brakes and then reverses (Up likewise forwards), and a
// keyboard player is told the keys once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/lib/ClassPicture.h"
#include "app/lib/ProofReplay.h"
#include "game/level/cameras/ClearView.h"
#include "game/level/cameras/FinishCue.h"
#include "game/level/props/Fade.h"
#include "game/level/triggers/FailAndComplete.h"
#include "game/level/props/FinishBay.h"
#include "game/level/props/WarningSprite.h"
#include "game/level/run/finishscript.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "engine/prefs/UserSettings.h"
#include "support/GameFixture.h"

namespace kw::test {
namespace {

namespace keys = game::keys;
using engine::KeyCode;
using engine::Prefs;
using engine::Vector3;

class DrivingViewTest : public GameFixture {
 protected:
  ~DrivingViewTest() override {  // some cases try other screens
    engine::Device::Headless().width = 1920;
    engine::Device::Headless().height = 1080;
  }
  game::finishscript* Start(int level, int car) {
    Prefs::SetInt(keys::kLevel, level);
    Prefs::SetInt(keys::kCar, car);
    EXPECT_TRUE(Boot("1"));
    StepSeconds(0.5f);
    return engine::FindObjectOfType<game::finishscript>();
  }
  kit::CarController* Car() { return kit::CarKit::GetPlayerVehicle(); }
  void Hold(std::initializer_list<KeyCode> ks, float seconds) { driver().HoldKeys(ks, seconds); }
  bool Active(const char* name) {
    auto* o = Find(name);
    return o && o->activeInHierarchy();
  }
};

// A point as the main camera projects it (its lens shift included): x, y in -1..1
// across the picture; z the depth (behind the camera when not positive).
Vector3 Project(const engine::Camera& cam, float aspect, Vector3 p) { return cam.WorldToViewport(p, aspect); }

struct ViewRect {
  float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
  float Share() const {  // of the picture, clipped to it
    float w = std::clamp(x1, -1.0f, 1.0f) - std::clamp(x0, -1.0f, 1.0f);
    float h = std::clamp(y1, -1.0f, 1.0f) - std::clamp(y0, -1.0f, 1.0f);
    return w > 0 && h > 0 ? w * h / 4 : 0;
  }
  bool Holds(Vector3 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// The part of the picture the HUD leaves free, in the projection's -1..1.
ViewRect ClearPart() {
  auto* cv = engine::FindObjectOfType<game::ClearView>();
  engine::Rect r = cv ? cv->clearOfScreen() : engine::Rect{0, 0, 1, 1};
  return {r.x * 2 - 1, r.y * 2 - 1, (r.x + r.w) * 2 - 1, (r.y + r.h) * 2 - 1};
}

float ScreenAspect() {
  return static_cast<float>(engine::Device::Headless().width) / static_cast<float>(engine::Device::Headless().height);
}

// The rectangle round the projected corners of the vehicle's drawn bounds: an upper
// bound of the picture it covers.
ViewRect VehicleRect(const engine::Camera& cam, float aspect, const kit::CarController& car, const engine::Bounds& b,
                 bool& behind) {
  ViewRect r;
  behind = false;
  for (int i = 0; i < 8; ++i) {
    Vector3 c = b.center + Vector3::Scale(b.size * 0.5f, {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    Vector3 p = Project(cam, aspect, car.transform().TransformPoint(c));
    if (p.z <= 0.05f) behind = true;
    r.x0 = std::min(r.x0, p.x);
    r.y0 = std::min(r.y0, p.y);
    r.x1 = std::max(r.x1, p.x);
    r.y1 = std::max(r.y1, p.y);
  }
  return r;
}

// The vehicle's length as the picture shows it (front to rear along its roof), as a
// share of the picture's height.
float LengthShare(const engine::Camera& cam, float aspect, const kit::CarController& car, const engine::Bounds& b) {
  Vector3 front = b.center + Vector3{0, b.size.y * 0.5f, b.size.z * 0.5f}, rear = front - Vector3{0, 0, b.size.z};
  Vector3 f = Project(cam, aspect, car.transform().TransformPoint(front));
  Vector3 r = Project(cam, aspect, car.transform().TransformPoint(rear));
  return std::hypot((f.x - r.x) * aspect, f.y - r.y) * 0.5f;
}

// A rectangle of the projection's -1..1 in canvas units, and whether two overlap.
engine::Rect OnCanvas(const ViewRect& r) {
  engine::Rect root = engine::RectTransform::RootRect();
  return {root.x + (r.x0 + 1) * 0.5f * root.w, root.y + (r.y0 + 1) * 0.5f * root.h, (r.x1 - r.x0) * 0.5f * root.w,
          (r.y1 - r.y0) * 0.5f * root.h};
}
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// The cue's plate on the canvas (empty while it is hidden).
engine::Rect CuePlate(const game::FinishCue& cue) {
  if (!cue.cue || !cue.cue->activeInHierarchy()) return {};
  return cue.cue->GetComponent<engine::RectTransform>()->WorldRect();
}

// Phone and wide desktop screens (5:3 and 20:9), with their HUDs.
struct ScreenSize {
  int w, h;
};
constexpr ScreenSize kScreens[] = {{800, 480}, {2400, 1080}};

TEST_F(DrivingViewTest, EveryVehicleAtRestOnTheSpawnShowsTheRoadAheadInEachView) {
  for (ScreenSize screen : kScreens) {
    engine::Device::Headless().width = screen.w;
    engine::Device::Headless().height = screen.h;
    for (int car = 0; car < 13; ++car) {
      for (int view = 0; view < kit::kCameraViewCount; ++view) {
        SCOPED_TRACE("vehicle " + std::to_string(car) + ", view " + std::to_string(view) + ", screen " +
                     std::to_string(screen.w) + "x" + std::to_string(screen.h));
        Prefs::SetInt(keys::kCameraView, view);
        auto* fs = Start(1, car);
        ASSERT_TRUE(fs && fs->LevelObj && Car());
        StepSeconds(1.0f);  // the top-down frame glides to its height
        auto* camObj = engine::Object::FindWithTag("MainCamera");
        auto* cam = camObj->GetComponent<engine::Camera>();
        auto* vc = camObj->GetComponent<kit::VehicleCamera>();
        ASSERT_EQ(static_cast<int>(vc->view), view);
        // Things a player must see: the finish, and the obstacles.
        std::vector<Vector3> marks = {fs->LevelObj->transform().Find("Finish_Point")->position()};
        for (auto* f : fs->LevelObj->GetComponentsInChildren<game::Fade>(true)) marks.push_back(f->transform().position());
        const float aspect = ScreenAspect();
        const ViewRect clear = ClearPart();
        bool behind = false;
        ViewRect body = VehicleRect(*cam, aspect, *Car(), vc->vehicleBounds(), behind);
        EXPECT_FALSE(behind) << "the camera is inside or in front of the vehicle";
        EXPECT_LE(body.Share(), 0.25f);
        Vector3 centre{(body.x0 + body.x1) * 0.5f, (body.y0 + body.y1) * 0.5f, 1};
        EXPECT_TRUE(clear.Holds(centre)) << "the vehicle is under the HUD";
        int seen = 0;
        for (Vector3 m : marks) {
          Vector3 p = Project(*cam, aspect, m);
          if (p.z > 0.05f && clear.Holds(p) && !body.Holds(p)) ++seen;
        }
        EXPECT_GE(seen, 1) << "neither the finish nor an obstacle in the free part of the picture";
      }
    }
  }
}

// Along the drives of level 2 (a left turn into the bay) and level 60 (a long course),
// in each view: the chase views turn with the vehicle (never side-on after the turn);
// the top-down view takes the whole bay in once it is near; and while the finish is in
// the free part of the picture the cue does not show, while it is off the picture the
// cue shows and points its way.
TEST_F(DrivingViewTest, AlongTheDriveTheFinishIsInViewOrPointedTo) {
  const float kBayNear = 12;  // metres: nearer, the top-down view takes the whole bay in
  engine::Device::Headless().width = 1280;
  engine::Device::Headless().height = 720;
  int pointed = 0;  // times the cue was seen pointing at a finish off the picture
  for (int level : {1, 59}) {
    // The way the drive goes, step by step, for what lies ahead of each pose.
    std::vector<Vector3> path;
    {
      Prefs::SetInt(keys::kLevel, level);
      Prefs::SetInt(keys::kCar, 0);
      std::string why;
      app::DriveProof(session(), why, [&](int steps, engine::Object* car) {
        if (!car || steps < 0) return;
        if (path.size() <= static_cast<size_t>(steps)) path.resize(static_cast<size_t>(steps) + 1, car->transform().position());
        path[static_cast<size_t>(steps)] = car->transform().position();
      });
      ASSERT_TRUE(why.empty()) << why;
    }
    for (int view = 0; view < kit::kCameraViewCount; ++view) {
      SCOPED_TRACE("level index " + std::to_string(level) + ", view " + std::to_string(view));
      Prefs::SetInt(keys::kLevel, level);
      Prefs::SetInt(keys::kCar, 0);
      Prefs::SetInt(keys::kCameraView, view);
      float worstYaw = 0, topLag = 0, least = 1;
      int shownRight = 0, hiddenRight = 0, wrong = 0, bayChecks = 0, bayOut = 0, badPointing = 0, cueOver = 0;
      std::string why;
      app::ProofRun run = app::DriveProof(session(), why, [&](int steps, engine::Object* car) {
        auto* cue = engine::FindObjectOfType<game::FinishCue>();
        auto* finish = engine::Object::FindWithTag("Finish_Point");
        auto* camObj = engine::Object::FindWithTag("MainCamera");
        if (steps < 50 || !car || !cue || !finish || !camObj) return;  // the views settle first
        auto* cam = camObj->GetComponent<engine::Camera>();
        const float aspect = ScreenAspect();
        const ViewRect clear = ClearPart();
        const auto* vc = camObj->GetComponent<kit::VehicleCamera>();
        // The cue's plate lies over neither the vehicle nor where it drives next.
        engine::Rect plate = CuePlate(*cue);
        if (plate.w > 0) {
          bool behind = false;
          bool over = Overlap(plate, OnCanvas(VehicleRect(*cam, aspect, *car->GetComponent<kit::CarController>(),
                                                          vc->vehicleBounds(), behind)));
          const float side = vc->vehicleBounds().size.x * 0.5f;
          float ahead = 0;
          for (size_t i = static_cast<size_t>(steps); i + 1 < path.size() && ahead < 20 && !over; ++i) {
            ahead += Vector3::Distance(path[i], path[i + 1]);
            ViewRect r;
            for (Vector3 o : {Vector3{side, 0, 0}, Vector3{-side, 0, 0}, Vector3{0, 0, side}, Vector3{0, 0, -side}}) {
              Vector3 q = Project(*cam, aspect, path[i] + o);
              r = {std::min(r.x0, q.x), std::min(r.y0, q.y), std::max(r.x1, q.x), std::max(r.y1, q.y)};
            }
            over = Overlap(plate, OnCanvas(r));
          }
          if (over) ++cueOver;
        }
        if (view == static_cast<int>(kit::CameraView::TopDown)) {
          least = std::min(least, LengthShare(*cam, aspect, *car->GetComponent<kit::CarController>(), vc->vehicleBounds()));
          // Until the bay is near, or the vehicle lined up on it, the picture turns
          // with the vehicle (its front up).
          Vector3 up = camObj->transform().rotation() * Vector3::Up(), vf = car->transform().forward();
          Vector3 axis = finish->transform().forward(), to = finish->transform().position() - car->transform().position();
          float lined = std::fabs(axis.x * vf.x + axis.z * vf.z) / std::max(1e-3f, std::hypot(vf.x, vf.z));
          if (std::hypot(to.x, to.z) > kBayNear && lined < 0.85f)
            topLag = std::max(topLag, std::fabs(engine::Mathf::WrapAngle((std::atan2(up.x, up.z) - std::atan2(vf.x, vf.z)) *
                                                                        engine::Mathf::Rad2Deg)));
        }
        if (view != static_cast<int>(kit::CameraView::TopDown)) {
          Vector3 cf = camObj->transform().forward(), vf = car->transform().forward();
          float yaw = std::fabs(
              engine::Mathf::WrapAngle((std::atan2(cf.x, cf.z) - std::atan2(vf.x, vf.z)) * engine::Mathf::Rad2Deg));
          worstYaw = std::max(worstYaw, yaw);
        } else if (Vector3::Distance(car->transform().position(), finish->transform().position()) < kBayNear) {
          ++bayChecks;
          Vector3 size = finish->GetComponent<engine::BoxCollider>()->size;
          for (int i = 0; i < 4; ++i) {
            Vector3 corner{i & 1 ? size.x * 0.5f : -size.x * 0.5f, -size.y * 0.5f,
                           i & 2 ? size.z * 0.5f : -size.z * 0.5f};
            if (!clear.Holds(Project(*cam, aspect, finish->transform().TransformPoint(corner)))) {
              ++bayOut;
              break;
            }
          }
        }
        // Clearly in the free part, or clearly out of the picture (the cue follows the
        // camera's frame).
        Vector3 p = Project(*cam, aspect, finish->transform().position());
        ViewRect inner{clear.x0 + 0.05f, clear.y0 + 0.05f, clear.x1 - 0.05f, clear.y1 - 0.05f};
        ViewRect outer{-1.05f, -1.05f, 1.05f, 1.05f};
        bool shown = cue->cue->activeSelf();
        if (p.z > 0 && inner.Holds(p)) {
          shown ? ++wrong : ++hiddenRight;
        } else if (p.z <= 0 || !outer.Holds(p)) {
          if (!shown) {
            ++wrong;
          } else {
            ++shownRight;
            if (p.z > 0) {
              float dx = (p.x - (clear.x0 + clear.x1) * 0.5f) * aspect, dy = p.y - (clear.y0 + clear.y1) * 0.5f;
              float want = std::atan2(dy, dx) * engine::Mathf::Rad2Deg;
              if (std::fabs(engine::Mathf::WrapAngle(want - cue->pointing())) > 12.0f) ++badPointing;
            }
          }
        }
      });
      ASSERT_TRUE(why.empty()) << why;
      EXPECT_TRUE(run.finished);
      pointed += shownRight;
      EXPECT_EQ(wrong, 0) << "the cue shown while the finish is in view, or hidden while it is off the picture";
      EXPECT_EQ(badPointing, 0) << "the cue points elsewhere than the finish";
      EXPECT_EQ(cueOver, 0) << "the cue lies over the vehicle or the way it drives next";
      EXPECT_GT(hiddenRight, 0) << "the finish never came into the free part of the picture";
      if (view == static_cast<int>(kit::CameraView::TopDown)) {
        EXPECT_GT(bayChecks, 0);
        EXPECT_EQ(bayOut, 0) << "near the finish the top-down view does not take the whole bay in";
        EXPECT_GE(least, 0.125f) << "the top-down view climbs till the vehicle is too small to read";
        EXPECT_LT(topLag, 10.0f) << "the top-down picture turns to the bay while it is still far off";
      } else {
        EXPECT_LT(worstYaw, 25.0f) << "the view lags the vehicle's heading";
      }
    }
  }
  EXPECT_GT(pointed, 0) << "no drive took the finish off the picture: the cue's pointing went untried";
  // The finish in the picture but under a panel of the HUD: the cue shows.
  Prefs::SetInt(keys::kCameraView, static_cast<int>(kit::CameraView::HighChase));
  Start(1, 0);
  StepSeconds(1.0f);
  auto* cue = engine::FindObjectOfType<game::FinishCue>();
  ASSERT_TRUE(cue);
  EXPECT_FALSE(cue->cue->activeSelf()) << "the high view shows level 2's finish from the spawn";
  auto* panel = Find("MainCanvass/Frame/LevelInfo")->GetComponent<engine::RectTransform>();
  panel->sizeDelta = {6000, 6000};
  StepFrames(2);
  EXPECT_TRUE(cue->cue->activeSelf()) << "the finish is under a panel and nothing points to it";
}

// A hard turn at full lock (until the course's kerb stops it): the chase views stay
// behind the vehicle, so it is never seen side-on and the way it now faces is in the
// picture.
TEST_F(DrivingViewTest, TheChaseViewsTurnWithTheVehicle) {
  for (auto view : {kit::CameraView::Chase, kit::CameraView::HighChase}) {
    SCOPED_TRACE("view " + std::to_string(static_cast<int>(view)));
    Prefs::SetInt(keys::kCameraView, static_cast<int>(view));
    Start(1, 0);
    Hold({KeyCode::Up}, 1.2f);
    auto& cam = engine::Object::FindWithTag("MainCamera")->transform();
    float worstSide = 0, turned = 0, lastYaw = 0;
    auto yawOf = [](Vector3 v) { return std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg; };
    lastYaw = yawOf(Car()->transform().forward());
    auto keys = [&](bool down) {
      session().host().QueueInput([down](engine::InputState& s) {
        s.SetKey(KeyCode::Up, down);
        s.SetKey(KeyCode::Left, down);
      });
    };
    keys(true);
    for (int f = 0; f < 150; ++f) {
      StepFrames(1);
      Vector3 fwd = Car()->transform().forward(), seen = Car()->transform().position() - cam.position();
      worstSide = std::max(worstSide, std::fabs(engine::Mathf::WrapAngle(yawOf(seen) - yawOf(fwd))));
      turned += std::fabs(engine::Mathf::WrapAngle(yawOf(fwd) - lastYaw));
      lastYaw = yawOf(fwd);
    }
    keys(false);
    EXPECT_GT(turned, 35.0f) << "the vehicle did not turn hard";
    EXPECT_LT(worstSide, 20.0f) << "the vehicle is seen from its side: the view lags the turn";
  }
}

// The top-down view with each size of vehicle on 16:9 and 20:9 screens, driving off
// (or put a few metres before the bay, facing it), then braking and reversing: the
// vehicle stays readable (its length at least an eighth of the picture's height, where
// a climb to look behind made it a third of that) and the view does not climb as the
// vehicle reverses (it keeps the height it had, where it rose 1.7 times near the bay),
// the height glides rather than jumps, reversing brings what is behind the vehicle
// into the picture, the mirror stays off this view (it showed at the top, where the
// bay is) and the finish cue never lies over the vehicle (nor over the level's hint
// while it shows).
TEST_F(DrivingViewTest, TheTopDownViewKeepsTheVehicleReadableWhileReversing) {
  struct Case {
    int w, h, level, car;
    float nearBay;  // metres from the finish to start at (0: the spawn)
  };
  const Case cases[] = {{1280, 720, 59, 0},  {1280, 720, 59, 5}, {1280, 720, 59, 7},  {2400, 1080, 59, 0},
                        {2400, 1080, 59, 7}, {1280, 720, 1, 0},  {800, 480, 1, 5},    {2400, 1080, 1, 0},
                        {1280, 720, 1, 0, 8}, {800, 480, 1, 0, 8}, {2400, 1080, 59, 7, 10}, {1280, 720, 9, 5, 9}};
  Prefs::SetInt(keys::kCameraView, static_cast<int>(kit::CameraView::TopDown));
  for (const Case& c : cases) {
    SCOPED_TRACE("level index " + std::to_string(c.level) + ", vehicle " + std::to_string(c.car) + ", screen " +
                 std::to_string(c.w) + "x" + std::to_string(c.h) + ", " + std::to_string(c.nearBay) + " m from the bay");
    engine::Device::Headless().width = c.w;
    engine::Device::Headless().height = c.h;
    auto* fs = Start(c.level, c.car);
    ASSERT_TRUE(fs && Car());
    if (c.nearBay > 0) {
      std::string why;
      ASSERT_TRUE(app::PlaceNearFinish(c.nearBay, why)) << why;
    }
    auto* camObj = engine::Object::FindWithTag("MainCamera");
    auto* cam = camObj->GetComponent<engine::Camera>();
    auto* vc = camObj->GetComponent<kit::VehicleCamera>();
    auto* cue = engine::FindObjectOfType<game::FinishCue>();
    ASSERT_TRUE(cue);
    const float aspect = ScreenAspect();
    float least = 1, worstJump = 0, lastY = camObj->transform().position().y, before = 0, smallest = 1;
    int reversing = 0, behindSeen = 0, cueOverVehicle = 0, mirrorShown = 0;
    auto hold = [&](KeyCode k, int frames) {
      session().host().QueueInput([k](engine::InputState& s) { s.SetKey(k, true); });
      for (int f = 0; f < frames && fs->driving(); ++f) {
        StepFrames(1);
        const engine::Bounds b = vc->vehicleBounds();
        const float share = LengthShare(*cam, aspect, *Car(), b);
        least = std::min(least, share);
        float y = camObj->transform().position().y;
        worstJump = std::max(worstJump, std::fabs(y - lastY));
        lastY = y;
        bool behind = false;
        ViewRect body = VehicleRect(*cam, aspect, *Car(), b, behind);
        engine::Object* hint = Find("MainCanvass/Hint/Plate");
        if (Overlap(CuePlate(*cue), OnCanvas(body)) ||
            (hint && hint->activeInHierarchy() &&
             Overlap(CuePlate(*cue), hint->GetComponent<engine::RectTransform>()->WorldRect())))
          ++cueOverVehicle;
        if (Active("BackMirror/Look")) ++mirrorShown;
        if (Car()->speedKmh() >= -0.5f && reversing == 0) before = share;
        if (Car()->speedKmh() < -0.5f) smallest = std::min(smallest, share);
        if (Car()->speedKmh() < -3.0f) {
          ++reversing;
          Vector3 back = Car()->transform().TransformPoint(b.center - Vector3{0, b.size.y * 0.5f, b.size.z * 0.5f + 4});
          if (ClearPart().Holds(Project(*cam, aspect, back))) ++behindSeen;
        }
      }
      session().host().QueueInput([k](engine::InputState& s) { s.SetKey(k, false); });
    };
    StepSeconds(1.0f);
    if (c.nearBay == 0) hold(KeyCode::Up, 50);
    hold(KeyCode::Down, c.nearBay == 0 ? 200 : 120);
    EXPECT_GT(reversing, 30) << "the vehicle never reversed";
    EXPECT_TRUE(Active("BackMirror")) << "the reverse presentation did not follow the gear";
    EXPECT_EQ(mirrorShown, 0) << "the mirror covers the top of the top-down view";
    EXPECT_GT(smallest, before * 0.9f) << "the vehicle shrinks as it reverses: the view climbs";
    EXPECT_GE(least, 0.125f) << "the vehicle shrinks out of reading in the top-down view";
    EXPECT_LT(worstJump, 0.5f) << "the camera's height jumps from one frame to the next";
    EXPECT_GE(behindSeen, reversing * 9 / 10) << "reversing, the way behind the vehicle is out of the picture";
    EXPECT_EQ(cueOverVehicle, 0) << "the finish cue lies over the vehicle or the level's hint";
  }
}

TEST_F(DrivingViewTest, TheCameraButtonAndCCycleTheViewsAndTheChoiceIsKept) {
  Prefs::SetInt(keys::kCameraView, 7);  // tampered: reads as the chase view
  Start(1, 0);
  auto* vc = engine::Object::FindWithTag("MainCamera")->GetComponent<kit::VehicleCamera>();
  EXPECT_EQ(vc->view, kit::CameraView::Chase);
  ASSERT_TRUE(Press("CameraView"));
  EXPECT_EQ(vc->view, kit::CameraView::HighChase);
  EXPECT_EQ(Prefs::GetInt(keys::kCameraView), 1);
  Hold({KeyCode::C}, 0.05f);
  EXPECT_EQ(vc->view, kit::CameraView::TopDown);
  Start(2, 0);  // the next level starts in the kept view
  vc = engine::Object::FindWithTag("MainCamera")->GetComponent<kit::VehicleCamera>();
  EXPECT_EQ(vc->view, kit::CameraView::TopDown);
  Hold({KeyCode::C}, 0.05f);
  EXPECT_EQ(vc->view, kit::CameraView::Chase);
  EXPECT_EQ(Prefs::GetInt(keys::kCameraView), 0);
}

TEST_F(DrivingViewTest, DownBrakesThenReversesAndUpBrakesThenGoesForward) {
  Start(1, 0);
  Hold({KeyCode::Up}, 1.5f);
  ASSERT_GT(Car()->speedKmh(), 5.0f);
  Hold({KeyCode::Down}, 0.3f);  // still rolling forwards: a brake, not a gear change
  EXPECT_EQ(Car()->gear(), 1);
  EXPECT_FALSE(Active("BackMirror"));
  Hold({KeyCode::Down}, 3.0f);  // stopped, then reversing
  EXPECT_EQ(Car()->gear(), -1);
  EXPECT_LT(Car()->speedKmh(), -2.0f);
  EXPECT_TRUE(Active("BackMirror")) << "the reverse presentation did not follow the gear";
  Hold({KeyCode::Up}, 0.2f);
  EXPECT_EQ(Car()->gear(), -1) << "Up changed gear while the car still rolled backwards";
  Hold({KeyCode::Up}, 3.0f);
  EXPECT_EQ(Car()->gear(), 1);
  EXPECT_GT(Car()->speedKmh(), 2.0f);
  EXPECT_FALSE(Active("BackMirror"));
  // R still toggles on its own, and S is Down.
  Hold({KeyCode::Space}, 2.0f);
  Hold({KeyCode::R}, 0.6f);
  EXPECT_EQ(Car()->gear(), -1);
  Hold({KeyCode::S}, 1.5f);
  EXPECT_LT(Car()->speedKmh(), -1.0f);
}

// Reversing in the chase views brings the mirror up at the top of the picture: the view
// keeps clear of it, and the vehicle stays whole in the picture all the same (the
// mirror moved the view down until a small screen cut the vehicle's rear off).
TEST_F(DrivingViewTest, ReversingTheChaseViewsShowTheMirrorAndTheWholeVehicle) {
  Prefs::SetInt(keys::kKeysHint, 1);
  for (ScreenSize screen : {ScreenSize{800, 480}, ScreenSize{1280, 720}, ScreenSize{2400, 1080}}) {
    for (auto view : {kit::CameraView::Chase, kit::CameraView::HighChase}) {
      SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h) + ", view " +
                   std::to_string(static_cast<int>(view)));
      engine::Device::Headless().width = screen.w;
      engine::Device::Headless().height = screen.h;
      Prefs::SetInt(keys::kCameraView, static_cast<int>(view));
      Start(1, 0);
      Hold({KeyCode::Up}, 1.5f);
      Hold({KeyCode::Down}, 3.3f);
      ASSERT_LT(Car()->speedKmh(), -1.0f);
      ASSERT_TRUE(Active("BackMirror/Look"));
      auto* camObj = engine::Object::FindWithTag("MainCamera");
      bool behind = false;
      ViewRect body = VehicleRect(*camObj->GetComponent<engine::Camera>(), ScreenAspect(), *Car(),
                              camObj->GetComponent<kit::VehicleCamera>()->vehicleBounds(), behind);
      EXPECT_FALSE(behind);
      EXPECT_GE(body.y0, -1.0f) << "the vehicle's rear is cut off by the picture's bottom";
      EXPECT_TRUE(body.x0 >= -1.0f && body.x1 <= 1.0f && body.y1 <= 1.0f) << "the vehicle leaves the picture";
      EXPECT_FALSE(Overlap(OnCanvas(body), Find("BackMirror/Look")->GetComponent<engine::RectTransform>()->WorldRect()))
          << "the mirror covers the vehicle";
    }
  }
}

TEST_F(DrivingViewTest, TheLeftTriggerReversesAfterAStopToo) {
  Start(1, 0);
  auto pad = [&](float left, float right, float seconds) {
    session().host().QueueInput([left, right](engine::InputState& s) {
      s.gamepadConnected = true;
      s.gamepadAxes[static_cast<size_t>(engine::GamepadAxis::TriggerLeft)] = left;
      s.gamepadAxes[static_cast<size_t>(engine::GamepadAxis::TriggerRight)] = right;
    });
    StepSeconds(seconds);
  };
  // Far enough up the lane that reversing stays clear of the kerb behind the spawn.
  pad(0, 1, 2.0f);
  EXPECT_GT(Car()->speedKmh(), 3.0f);
  pad(1, 0, 3.0f);
  EXPECT_EQ(Car()->gear(), -1);
  EXPECT_LT(Car()->speedKmh(), -1.0f);
  pad(0, 0, 0.1f);
}

TEST_F(DrivingViewTest, AKeyboardPlayerIsToldTheKeysOnce) {
  Start(1, 0);
  EXPECT_TRUE(Active("KeysHint"));
  EXPECT_EQ(Prefs::GetInt(keys::kKeysHint), 1);
  StepSeconds(9.5f);
  EXPECT_FALSE(Active("KeysHint"));
  Start(2, 0);
  EXPECT_FALSE(Active("KeysHint")) << "shown again at the next level";
}

// The keys hint and the level's own hint ("Steer with the arrows ..." on level 2), at
// each screen size, text size and control scheme, in each view, for a new player (both
// shown, or the level's hint after the keys where the row has no room for both) and a
// returning one: neither lies over the vehicle, another control or the other hint; the
// keys hint, and in the top-down view the level's hint, lie outside the part of the
// picture the view is composed in; the level's hint stays in the frame. On level 4,
// whose hint says to reverse, the hint gives way to the mirror reversing brings up,
// and comes back for the rest of its time once the vehicle drives forward.
TEST_F(DrivingViewTest, TheHintsCoverNeitherTheVehicleNorEachOther) {
  struct Case {
    ScreenSize screen;
    int textSize;
  };
  const Case cases[] = {{{800, 480}, 100}, {{800, 480}, 150}, {{1280, 720}, 100},
                        {{1280, 720}, 150}, {{2400, 1080}, 100}, {{2400, 1080}, 150}};
  // Overlapping by more than rounding.
  auto overlap = [](engine::Rect a, engine::Rect b) {
    const float e = 0.5f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
  };
  auto rectOf = [&](const char* name) { return Find(name)->GetComponent<engine::RectTransform>()->WorldRect(); };
  auto check = [&](int view) {
    const engine::Rect frame = rectOf("MainCanvass/Frame");
    auto* camObj = engine::Object::FindWithTag("MainCamera");
    bool behind = false;
    const engine::Rect vehicle = OnCanvas(VehicleRect(*camObj->GetComponent<engine::Camera>(), ScreenAspect(), *Car(),
                                                      camObj->GetComponent<kit::VehicleCamera>()->vehicleBounds(), behind));
    const engine::Rect clear = engine::FindObjectOfType<game::ClearView>()->clear();
    const engine::Rect plate = rectOf("Hint/Plate");
    EXPECT_TRUE(plate.x >= frame.x - 0.5f && plate.y >= frame.y - 0.5f && plate.x + plate.w <= frame.x + frame.w + 0.5f &&
                plate.y + plate.h <= frame.y + frame.h + 0.5f)
        << "the level's hint leaves the frame";
    for (const char* name : {"KeysHint", "Hint/Plate"}) {
      if (!Active(name)) continue;
      SCOPED_TRACE(name);
      const engine::Rect hint = rectOf(name);
      EXPECT_FALSE(overlap(hint, vehicle)) << "the hint covers the vehicle";
      if (name[0] == 'K' || view == static_cast<int>(kit::CameraView::TopDown)) {
        EXPECT_FALSE(overlap(hint, clear)) << "the hint covers the part of the picture the view is composed in";
      }
      for (const char* other :
           {"SteeringWheel", "Left", "Right", "Break", "Race", "GearButtonImg", "LevelInfo", "pause", "CameraView"}) {
        auto* o = Find(other);
        if (o && o->activeInHierarchy()) {
          EXPECT_FALSE(overlap(hint, rectOf(other))) << other;
        }
      }
    }
    if (Active("KeysHint") && Active("Hint/Plate")) {
      EXPECT_FALSE(overlap(rectOf("KeysHint"), rectOf("Hint/Plate"))) << "the hints overlap";
    }
  };
  for (const Case& c : cases) {
    engine::Device::Headless().width = c.screen.w;
    engine::Device::Headless().height = c.screen.h;
    engine::UserSettings::SetInt("text.size", c.textSize);
    for (int control : {1, 2, 3}) {  // tilt, buttons, steering wheel
      for (int view = 0; view < kit::kCameraViewCount; ++view) {
        for (bool newPlayer : {true, false}) {
          SCOPED_TRACE(std::to_string(c.screen.w) + "x" + std::to_string(c.screen.h) + " at " +
                       std::to_string(c.textSize) + "%, control " + std::to_string(control) + ", view " +
                       std::to_string(view) + (newPlayer ? ", keys hint shown" : ""));
          Prefs::SetInt(keys::kKeysHint, newPlayer ? 0 : 1);
          Prefs::SetInt(keys::kControl, control);
          Prefs::SetInt(keys::kCameraView, view);
          Start(1, 0);
          StepSeconds(1.0f);  // the views glide to their frame
          ASSERT_EQ(Active("KeysHint"), newPlayer);
          check(view);
          if (!Active("Hint/Plate")) {
            ASSERT_TRUE(newPlayer) << "level 2's hint is not shown at the start";
            StepSeconds(9.0f);  // the keys hint has gone
            ASSERT_FALSE(Active("KeysHint"));
            ASSERT_TRUE(Active("Hint/Plate")) << "level 2's hint never shows";
            StepSeconds(1.0f);
            check(view);
          }
        }
      }
    }
    SCOPED_TRACE(std::to_string(c.screen.w) + "x" + std::to_string(c.screen.h) + " at " +
                 std::to_string(c.textSize) + "%, reversing at the start of level 4");
    Prefs::SetInt(keys::kKeysHint, 1);
    Prefs::SetInt(keys::kCameraView, static_cast<int>(kit::CameraView::Chase));
    Start(3, 0);
    ASSERT_TRUE(Active("Hint/Plate"));
    Hold({KeyCode::Down}, 1.5f);
    ASSERT_TRUE(Active("BackMirror/Look"));
    EXPECT_FALSE(Active("Hint/Plate")) << "the hint does not give way to the mirror";
    Hold({KeyCode::Up}, 2.5f);
    ASSERT_FALSE(Active("BackMirror/Look"));
    EXPECT_TRUE(Active("Hint/Plate")) << "the rest of the hint's time is lost";
  }
  engine::UserSettings::SetInt("text.size", 100);
}

// The on-screen steering wheel shows the steering the vehicle gets, whatever steers it:
// held keys or the gamepad's stick turn it as far as the front wheels, and it comes
// back to straight with them.
TEST_F(DrivingViewTest, TheWheelOnTheScreenTurnsWithTheKeysAndTheGamepad) {
  struct Case {
    const char* name;
    KeyCode key;  // or, with KeyCode::None, the left stick at `stick`
    float stick;
  };
  const Case cases[] = {{"Left", KeyCode::Left, 0}, {"D", KeyCode::D, 0}, {"stick left", KeyCode::None, -1},
                        {"stick half right", KeyCode::None, 0.5f}};
  Prefs::SetInt(keys::kControl, 3);  // the steering wheel on the screen
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(1, 0);
    auto* wheel = Find("SteeringWheel");
    ASSERT_TRUE(wheel && wheel->activeInHierarchy());
    // Where the wheel's top mark is drawn (x to the right, y up), and where it should be
    // for the front wheels' turn (full lock is half a turn of the wheel).
    auto mark = [&] {
      Vector3 m = wheel->transform().localRotation() * Vector3::Up();
      return engine::Vector2{m.x, m.y};
    };
    auto wanted = [&] {
      float turn = Car()->wheelState(kit::WheelPosition::FrontLeft).steerDegrees / Car()->tuning.maxSteerAngle * 180.0f;
      return engine::Vector2{std::sin(turn * engine::Mathf::Deg2Rad), std::cos(turn * engine::Mathf::Deg2Rad)};
    };
    auto input = [&](bool on) {
      session().host().QueueInput([&c, on](engine::InputState& s) {
        if (c.key != KeyCode::None) s.SetKey(c.key, on);
        s.gamepadConnected = c.key == KeyCode::None;
        s.gamepadAxes[static_cast<size_t>(engine::GamepadAxis::LeftX)] = on ? c.stick : 0.0f;
      });
    };
    input(true);
    for (float seconds : {0.12f, 0.6f}) {  // on the way to the lock, and there
      StepSeconds(seconds);
      EXPECT_GT(std::fabs(Car()->wheelState(kit::WheelPosition::FrontLeft).steerDegrees), 5.0f)
          << "the front wheels did not turn";
      EXPECT_LT((mark() - wanted()).Magnitude(), 0.05f) << "the wheel does not show the front wheels' turn";
    }
    input(false);
    StepSeconds(1.0f);
    EXPECT_LT((mark() - engine::Vector2{0, 1}).Magnitude(), 0.02f)
        << "the wheel stays turned after the steering is let go";
  }
}

// Parking in the bay: its outline (yellow at the start) lights the moment the vehicle is
// in, and "Parked!" shows at once, before the cleared canvas's second.
TEST_F(DrivingViewTest, TheBayLightsAndSaysParkedAtOnce) {
  Prefs::SetInt(keys::kLevel, 1);
  Prefs::SetInt(keys::kCar, 0);
  game::FinishBay* bay = nullptr;
  bool sawParked = false, lit = false, clearedAlready = true, litEarly = false;
  std::string why;
  app::ProofRun run = app::DriveProof(session(), why, [&](int steps, engine::Object* car) {
    if (!bay) bay = engine::FindObjectOfType<game::FinishBay>();
    if (!car || !bay || sawParked) return;
    if (steps < 30 && bay->isLit()) litEarly = true;
    if (car->GetComponent<game::FailAndComplete>()->onceTimeFailAndComp && Active("Parked")) {
      sawParked = true;
      lit = bay->isLit() && bay->outline->color().g > 0.9f;
      clearedAlready = Active("ClearCanvas");
    }
  });
  ASSERT_TRUE(why.empty()) << why;
  EXPECT_TRUE(run.finished);
  ASSERT_NE(bay, nullptr);
  EXPECT_FALSE(litEarly) << "lit before the vehicle was in";
  EXPECT_TRUE(sawParked);
  EXPECT_TRUE(lit);
  EXPECT_FALSE(clearedAlready);
  EXPECT_TRUE(Active("ClearCanvas")) << "the cleared canvas follows";
}

// A warning sign brought right up to the camera stays a small mark.
TEST_F(DrivingViewTest, AWarningSignNeverGrowsOverTheHud) {
  auto* fs = Start(1, 0);
  auto* judge = fs->CarPlayer->GetComponent<game::FailAndComplete>();
  engine::Collision c;
  c.gameObject = engine::Object::FindGameObjectsWithTag("Barrier").front();
  judge->OnCollisionEnter(c);
  StepSeconds(0.5f);
  auto signs = engine::FindObjectsOfType<game::WarningSprite>();
  ASSERT_EQ(signs.size(), 1u);
  auto& cam = engine::Object::FindWithTag("MainCamera")->transform();
  for (float metres : {0.5f, 1.5f, 4.0f, 40.0f}) {
    signs[0]->transform().SetPosition(cam.position() + cam.forward() * metres);
    StepFrames(1);
    EXPECT_LE(signs[0]->screenShare(), signs[0]->maxScreenShare + 1e-3f) << metres << " m";
  }
  EXPECT_FLOAT_EQ(signs[0]->transform().localScale().x, 1.0f) << "far away it keeps its own size";
}

}  // namespace
}  // namespace kw::test
