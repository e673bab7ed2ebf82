// What a player sees and presses while driving: the level camera's three views frame
// every vehicle with the course ahead in sight, the camera button and C cycle them and
// the choice is kept, Down brakes and then reverses (Up likewise forwards), and a
// keyboard player is told the keys once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/lib/ProofReplay.h"
#include "game/level/props/Fade.h"
#include "game/level/triggers/FailAndComplete.h"
#include "game/level/props/FinishBay.h"
#include "game/level/props/WarningSprite.h"
#include "game/level/run/finishscript.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "support/GameFixture.h"

namespace kw::test {
namespace {

namespace keys = game::keys;
using engine::KeyCode;
using engine::Prefs;
using engine::Vector3;

class DrivingViewTest : public GameFixture {
 protected:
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

// A point as the main camera projects it: x, y in -1..1 across the picture; z the
// depth (behind the camera when not positive).
Vector3 Project(const engine::Transform& cam, float fovY, float aspect, Vector3 p) {
  Vector3 local = cam.rotation().Inverse() * (p - cam.position());
  float t = std::tan(fovY * 0.5f * engine::Mathf::Deg2Rad);
  if (local.z <= 0.05f) return {0, 0, local.z};
  return {local.x / (local.z * t * aspect), local.y / (local.z * t), local.z};
}

struct Rect {
  float x0 = 1, y0 = 1, x1 = -1, y1 = -1;
  float Share() const {  // of the picture, clipped to it
    float w = std::clamp(x1, -1.0f, 1.0f) - std::clamp(x0, -1.0f, 1.0f);
    float h = std::clamp(y1, -1.0f, 1.0f) - std::clamp(y0, -1.0f, 1.0f);
    return w > 0 && h > 0 ? w * h / 4 : 0;
  }
  bool Holds(Vector3 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// The rectangle round the projected corners of the vehicle's drawn bounds: an upper
// bound of the picture it covers.
Rect VehicleRect(const engine::Transform& cam, float fovY, float aspect, const kit::CarController& car,
                 const engine::Bounds& b, bool& behind) {
  Rect r;
  behind = false;
  for (int i = 0; i < 8; ++i) {
    Vector3 c = b.center + Vector3::Scale(b.size * 0.5f, {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    Vector3 p = Project(cam, fovY, aspect, car.transform().TransformPoint(c));
    if (p.z <= 0.05f) behind = true;
    r.x0 = std::min(r.x0, p.x);
    r.y0 = std::min(r.y0, p.y);
    r.x1 = std::max(r.x1, p.x);
    r.y1 = std::max(r.y1, p.y);
  }
  return r;
}

TEST_F(DrivingViewTest, EveryVehicleAtRestOnTheSpawnShowsTheRoadAheadInEachView) {
  for (int car = 0; car < 13; ++car) {
    for (int view = 0; view < kit::kCameraViewCount; ++view) {
      Prefs::SetInt(keys::kCameraView, view);
      auto* fs = Start(1, car);
      ASSERT_TRUE(fs && fs->LevelObj && Car());
      auto* camObj = engine::Object::FindWithTag("MainCamera");
      auto* cam = camObj->GetComponent<engine::Camera>();
      auto* vc = camObj->GetComponent<kit::VehicleCamera>();
      ASSERT_EQ(static_cast<int>(vc->view), view);
      // Things a player must see: the finish, and the obstacles.
      std::vector<Vector3> marks = {fs->LevelObj->transform().Find("Finish_Point")->position()};
      for (auto* f : fs->LevelObj->GetComponentsInChildren<game::Fade>(true)) marks.push_back(f->transform().position());
      for (float aspect : {16.0f / 9.0f, 20.0f / 9.0f}) {
        SCOPED_TRACE("vehicle " + std::to_string(car) + ", view " + std::to_string(view) + ", aspect " +
                     std::to_string(aspect));
        bool behind = false;
        Rect body = VehicleRect(camObj->transform(), cam->fieldOfView, aspect, *Car(), vc->vehicleBounds(), behind);
        EXPECT_FALSE(behind) << "the camera is inside or in front of the vehicle";
        EXPECT_LE(body.Share(), 0.25f);
        int seen = 0;
        for (Vector3 m : marks) {
          Vector3 p = Project(camObj->transform(), cam->fieldOfView, aspect, m);
          if (p.z > 0.05f && std::fabs(p.x) < 1 && std::fabs(p.y) < 1 && !body.Holds(p)) ++seen;
        }
        EXPECT_GE(seen, 1) << "neither the finish nor an obstacle in sight";
      }
    }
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
