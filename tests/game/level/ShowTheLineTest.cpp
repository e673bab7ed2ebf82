// "Show the line": the failed canvas offers the ghost of the proof drive from the second
// failure of a level in a row; the ghost drives the recorded poses and touches nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "support/Shell.h"
#include "app/lib/ProofReplay.h"
#include "app/lib/ScriptRunner.h"
#include "platforms/headless/HeadlessInput.h"
#include "content/levels/GhostPoses.h"
#include "content/levels/LayoutBuilder.h"
#include "game/level/triggers/FailAndComplete.h"
#include "game/level/ghost/GhostDriver.h"
#include "game/level/ghost/GhostTrail.h"
#include "game/level/run/LevelAttempts.h"
#include "game/level/run/finishscript.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "support/GameFixture.h"

namespace kw::test {
namespace {

namespace keys = game::keys;
namespace lv = content::levels;
using engine::Prefs;
using game::finishscript;
using game::LevelAttempts;

class ShowTheLineTest : public GameFixture {
 protected:
  ShowTheLineTest() { LevelAttempts::Reset(); }
  ~ShowTheLineTest() override { LevelAttempts::Reset(); }

  finishscript* StartLevel(int level) {
    Prefs::SetInt(keys::kLevel, level);
    EXPECT_TRUE(Boot(game::LevelSceneName(level)));
    StepFrames(2);
    return fs();
  }
  finishscript* fs() { return engine::FindObjectOfType<finishscript>(); }
  bool Active(const char* name) {
    auto* o = Find(name);
    return o && o->activeInHierarchy();
  }
  bool Offered() { return Active("FailedCanvass/Panel/ShowTheLine"); }
  static size_t ObstacleCount() {
    size_t n = 0;
    for (const char* tag : {"Barrier", "crash", "hurdl", "ray", "cars"}) n += engine::Object::FindGameObjectsWithTag(tag).size();
    return n;
  }
  game::GhostDriver* Ghost() { return engine::FindObjectOfType<game::GhostDriver>(); }
  void Restart() {
    fs()->Restart();
    StepFrames(2);
  }
  // Holds the keys for `seconds`.
  void Hold(std::initializer_list<engine::KeyCode> ks, float seconds) {
    auto* input = session().headlessInput();
    std::vector<engine::KeyCode> held(ks);
    input->Queue([held](engine::InputState& s) {
      for (auto k : held) s.SetKey(k, true);
    });
    StepSeconds(seconds);
    input->Queue([held](engine::InputState& s) {
      for (auto k : held) s.SetKey(k, false);
    });
    Frame();
  }
};

TEST_F(ShowTheLineTest, OfferedFromTheSecondFailureInARowUntilACompletion) {
  StartLevel(2)->FailGamePlease();
  EXPECT_TRUE(Active("FailedCanvass"));
  EXPECT_FALSE(Offered()) << "after the first failure";
  fs()->FailGamePlease();  // the same run presenting failure again is still one failure
  EXPECT_EQ(LevelAttempts::FailuresInARow(2), 1);

  // Another level's failure does not count for this one.
  StartLevel(3)->FailGamePlease();
  EXPECT_FALSE(Offered());

  // The second failure, this time through a fail zone showing the canvas itself.
  StartLevel(2);
  game::finishscript::MainCanvas.Get()->SetActive(false);
  game::finishscript::FailedCanvas.Get()->SetActive(true);
  EXPECT_TRUE(Offered());
  EXPECT_EQ(LevelAttempts::FailuresInARow(2), 2);

  // Pressed as a finger would: the level starts again with the ghost.
  ASSERT_TRUE(Press("FailedCanvass/Panel/ShowTheLine"));
  StepFrames(2);
  EXPECT_EQ(SceneName(), "1");
  ASSERT_NE(Ghost(), nullptr);
  EXPECT_TRUE(LogHas("Level 3 shows the line")) << "the log names the level number the HUD shows";
  EXPECT_EQ(fs()->hitCount, 4);
  Restart();
  EXPECT_EQ(Ghost(), nullptr) << "a plain restart drives without the ghost";

  // Failing while it is offered keeps offering it; a completion starts the count again.
  fs()->FailGamePlease();
  EXPECT_TRUE(Offered());
  StartLevel(2)->finishWork();
  EXPECT_EQ(LevelAttempts::FailuresInARow(2), 0);
  StartLevel(2)->FailGamePlease();
  EXPECT_FALSE(Offered());
}

// The committed poses are those of the proof drive: the ghost's pose at a time is the
// player's vehicle's when the proof is driven, within the quantisation.
TEST_F(ShowTheLineTest, GhostPosesMatchTheProofDrive) {
  for (int level : {2, 120, 333}) {
    const lv::LevelLayout* layout = lv::SceneLayout(level, true);
    ASSERT_NE(layout, nullptr);
    for (const lv::ProofDrive& proof : layout->proofDrives) {
      auto track = lv::SceneGhostTrack(game::LevelSceneName(level), *layout, proof.vehicle);
      ASSERT_NE(track, nullptr) << "level " << level;
      EXPECT_EQ(track->vehicle, proof.vehicle);
      Prefs::SetInt(keys::kLevel, level);
      Prefs::SetInt(keys::kCar, proof.vehicle);
      std::string why;
      int compared = 0;
      app::DriveProof(session(), why, [&](int steps, engine::Object* car) {
        if (!car || steps % 7 != 0 || steps * game::GhostTrack::kStep > track->endSeconds()) return;
        game::GhostTrack::Pose p = track->At(static_cast<float>(steps) * game::GhostTrack::kStep);
        const engine::Transform& t = car->transform();
        std::string where = "level " + std::to_string(level) + " vehicle " + std::to_string(proof.vehicle) +
                            " step " + std::to_string(steps);
        EXPECT_LT(engine::Vector3::Distance(p.position, t.position()), 0.05f) << where;
        EXPECT_LT(engine::Quaternion::Angle(p.rotation, t.rotation()), 1.5f) << where;
        ++compared;
      });
      ASSERT_TRUE(why.empty()) << why;
      EXPECT_GT(compared, 20);
    }
  }
}

// The ghost leaves the spawn with the level start, ahead of the player standing there,
// drives the whole line and waits in the finish; it hits nothing, sets off no trigger
// and pays nothing. Near the camera it is not drawn.
TEST_F(ShowTheLineTest, TheGhostDrivesTheLineAndTouchesNothing) {
  Prefs::SetInt(keys::kCoins, 0);
  ASSERT_EQ(app::RunScriptText("pref set level int 2\nshow-line\n", "line.kws", session(), log(), kFrame, std::cerr), 0);
  StepFrames(2);
  game::GhostDriver* ghost = Ghost();
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->built());
  EXPECT_GT(ghost->rendererCount(), 5);
  EXPECT_TRUE(ghost->gameObject().GetComponentsInChildren<engine::Collider>(true).empty());
  EXPECT_EQ(ghost->gameObject().GetComponent<engine::Rigidbody>(), nullptr);
  auto alpha = [&] {
    return ghost->gameObject().GetComponentsInChildren<engine::MeshRenderer>().front()->materials.front()->color().a;
  };
  EXPECT_LT(alpha(), 0.01f) << "drawn through the player's vehicle at the spawn";
  const float first = lv::FirstInputStep(*lv::DecodeInputs(lv::SceneLayout(2, true)->proofDrives[0].inputs)) *
                      game::GhostTrack::kStep;
  StepSeconds(first + 2.0f);
  EXPECT_TRUE(ghost->started()) << "it waited for the player";
  EXPECT_GT(ghost->driveSeconds(), first + 1.5f);
  EXPECT_GT(engine::Vector3::Distance(ghost->transform().position(), fs()->CarPlayer->transform().position()), 3.0f);
  EXPECT_GT(alpha(), 0.3f) << "ahead of the player it shows";
  {
    // The camera put right behind it: faded out, no see-through box over the picture.
    auto* cam = engine::Object::FindWithTag("MainCamera");
    cam->GetComponent<kit::VehicleCamera>()->SetEnabled(false);
    cam->transform().SetPosition(ghost->transform().position() + engine::Vector3{0, 1.5f, -1.5f});
    StepFrames(1);
    EXPECT_LT(alpha(), 0.01f);
    cam->GetComponent<kit::VehicleCamera>()->SetEnabled(true);
  }

  const size_t obstacles = ObstacleCount();
  ASSERT_GT(obstacles, 0u);
  const auto* layout = lv::SceneLayout(2, true);
  auto track = lv::SceneGhostTrack("1", *layout, 0);
  StepSeconds(track->endSeconds() + 1.0f);
  auto* f = fs();
  EXPECT_EQ(f->hitCount, 4);
  EXPECT_FALSE(f->CarPlayer->GetComponent<game::FailAndComplete>()->onceTimeFailAndComp);
  EXPECT_FALSE(Active("FailedCanvass"));
  EXPECT_FALSE(Active("ClearCanvas"));
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 0);
  EXPECT_FALSE(LogHas("Level_3_C"));
  EXPECT_EQ(ObstacleCount(), obstacles) << "an obstacle was hit and forgiven";

  // It waits where the proof drive stopped, in the finish.
  EXPECT_FLOAT_EQ(ghost->driveSeconds(), track->endSeconds());
  engine::Vector3 parked = ghost->transform().position();
  EXPECT_LT(engine::Vector3::Distance(parked, track->samples.back().position), 0.01f);
  StepSeconds(1.0f);
  EXPECT_EQ(ghost->transform().position(), parked);

  // Its line on the ground: clear where the player stands, faint far away.
  auto* trail = engine::FindObjectOfType<game::GhostTrail>();
  ASSERT_NE(trail, nullptr);
  ASSERT_NE(trail->mesh(), nullptr);
  EXPECT_GT(trail->pieces(), 2);
  auto* r = trail->gameObject().GetComponent<engine::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_GT(r->materials.front()->color().a, r->materials.back()->color().a);
  engine::Bounds b = trail->mesh()->bounds();
  EXPECT_NEAR(b.center.y + trail->transform().position().y, trail->lift, 1e-3f);
}

// No usable pose data means no ghost and one line saying which file and which layout.
TEST_F(ShowTheLineTest, MissingOrBrokenPosesShowNoGhost) {
  auto dir = kw::test::ProcessTempPath("kerbwise-poses-test");
  std::filesystem::create_directories(dir / "levels");
  const lv::LevelLayout& layout = *lv::SceneLayout(2, true);
  lv::PoseRecord stale{2, 0, lv::ProofHash(layout.proofDrives[0].inputs) + 1, 0, {{}, {}}};
  std::string good = lv::WriteGhostPoses({stale});
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    const char* logged;
  } cases[] = {
      {"missing", "", "1.poses: cannot be read"},
      {"not one", "{\"poses\": []}", "1.poses: not a pose file"},
      {"cut short", good.substr(0, good.size() - 5), "samples cut short"},
      {"stale", good, "level index 2: the poses of vehicle 0 were recorded for another proof drive"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "levels" / "1.poses");
    if (!c.bytes.empty()) std::ofstream(dir / "levels" / "1.poses", std::ios::binary) << c.bytes;
    lv::SetAssetsDir(dir.string());
    lv::ForgetGhostPoses();
    log().Clear();
    LevelAttempts::RequestLine(2);
    auto* f = StartLevel(2);
    EXPECT_EQ(Ghost(), nullptr) << c.name;
    EXPECT_TRUE(LogHas(c.logged)) << c.name;
    EXPECT_EQ(log().Count("no ghost"), 1) << c.name;
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->started()) << c.name << ": the level runs as ever";
  }
  lv::SetAssetsDir("");
  lv::ForgetGhostPoses();
  std::filesystem::remove_all(dir);

  // What is written reads back within the quantisation.
  game::GhostTrack::Sample s{{12.345f, 0.0421f, -7.891f}, 271.3f, -2.5f, 3.25f, -17.4f};
  std::vector<lv::PoseRecord> back;
  int steps = 0;
  std::string error;
  ASSERT_TRUE(lv::ParseGhostPoses(lv::WriteGhostPoses({{7, 3, 99, 12, {s, s}}}), back, steps, error)) << error;
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(steps, lv::kPoseStepsPerSample);
  EXPECT_EQ(back[0].startStep, 12);
  const auto& r = back[0].samples[1];
  EXPECT_NEAR(r.position.x, s.position.x, 0.006f);
  EXPECT_NEAR(r.position.y, s.position.y, 0.0006f);
  EXPECT_NEAR(r.position.z, s.position.z, 0.006f);
  EXPECT_NEAR(r.yaw, s.yaw, 0.01f);
  EXPECT_NEAR(r.pitch, s.pitch, 0.006f);
  EXPECT_NEAR(r.roll, s.roll, 0.006f);
  EXPECT_NEAR(r.steer, s.steer, 0.26f);
}

}  // namespace
}  // namespace kw::test
