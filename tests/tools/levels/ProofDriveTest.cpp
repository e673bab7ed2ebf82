// Every committed layout's proof drives, replayed through the real level scene: each
// reaches the finish with the whole hit allowance left and pays 600 coins. The replays
// are split into shards so that CTest runs them side by side.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/lib/GameSession.h"
#include "app/lib/ProofReplay.h"
#include "app/lib/ScriptRunner.h"
#include "content/levels/GhostPoses.h"
#include "content/levels/LayoutBuilder.h"
#include "game/level/run/finishscript.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "platforms/headless/NullRenderer.h"
#include "api/engine.h"

namespace kw::test {
namespace {

namespace lv = content::levels;
namespace keys = game::keys;
using engine::Prefs;

constexpr int kShards = 24;

class ProofDriveTest : public ::testing::TestWithParam<int> {};

// One session a shard, as a script would run them one after another: each proof drive
// starts its level afresh through the drive-proof command. The ghost's recorded poses
// are where the vehicle is at each sample.
TEST_P(ProofDriveTest, EveryProofDriveFinishesWithoutAHit) {
  app::Options options;
  options.headless = true;
  std::string error;
  auto session = app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
  ASSERT_TRUE(session) << error;
  // The headless renderer's scene walk, which draws nothing, was half of each step: it
  // walks a frame a second of every drive instead. It takes no part in the drive.
  engine::headless::NullRenderer* renderer = session->nullRenderer();
  ASSERT_TRUE(renderer);
  session->runtime().RemoveService(renderer);
  int replayed = 0;
  for (int index = GetParam(); index <= 500; index += kShards) {
    const lv::LevelLayout* layout = lv::SceneLayout(index, true);
    ASSERT_TRUE(layout) << "level " << index << " has no layout";
    std::string scene = game::LevelSceneName(index);
    ASSERT_EQ(layout->proofDrives.size(), 2u) << "level " << layout->index;
    for (const lv::ProofDrive& proof : layout->proofDrives) {
      Prefs::SetInt(keys::kLevel, layout->index);
      Prefs::SetInt(keys::kCar, proof.vehicle);
      Prefs::SetInt(keys::kCoins, 0);
      std::string where = "level " + std::to_string(layout->index) + ", vehicle " + std::to_string(proof.vehicle);
      auto track = lv::SceneGhostTrack(scene, *layout, proof.vehicle);
      ASSERT_TRUE(track && track->vehicle == proof.vehicle) << where << ": no poses (kerbwise-levelgen poses)";
      float worst = 0;
      std::string why;
      app::ProofRun run = app::DriveProof(*session, why, [&](int steps, engine::Object* car) {
        if (steps % 50 == 0) renderer->Render();
        size_t k = static_cast<size_t>(steps / track->stepsPerSample);
        if (!car || steps % track->stepsPerSample != 0 || k >= track->samples.size()) return;
        worst = std::max(worst, engine::Vector3::Distance(car->transform().position(), track->samples[k].position));
      });
      EXPECT_LT(worst, 0.02f) << where << ": the poses are not this proof drive's (kerbwise-levelgen poses)";
      ASSERT_TRUE(why.empty()) << where << ": " << why;
      EXPECT_TRUE(run.finished) << where;
      EXPECT_EQ(run.hitsLeft, game::HitAllowance(layout->index)) << where;
      EXPECT_EQ(Prefs::GetInt(keys::kCoins), 600) << where;
      ++replayed;
    }
  }
  // 501 layouts, two proofs each, dealt round the shards by level index.
  EXPECT_GE(replayed, 2 * (501 / kShards));
}

INSTANTIATE_TEST_SUITE_P(Shards, ProofDriveTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// A level started the way the game starts the next one, after another level has been
// driven in the same run, plays as it does first thing in a fresh run: its slider and
// pistons move on the scene's own clock, so the proof's keys drive the same line to the
// finish, pose for pose.
TEST(ProofDriveInOneRun, ALevelAfterAnotherDrivesAsInAFreshRun) {
  const lv::LevelLayout* moving = nullptr;
  for (int index = 1; index <= 500 && !moving; ++index) {
    const lv::LevelLayout* l = lv::SceneLayout(index, true);
    if (!l || l->proofDrives.empty()) continue;
    bool slider = false, pistons = false;
    for (const lv::Prop& p : l->props) {
      slider = slider || p.mathScript.has_value();
      pistons = pistons || p.upDownMovements;
    }
    if (slider && pistons) moving = l;
  }
  ASSERT_TRUE(moving) << "no committed layout with a slider and pistons";
  const lv::LevelLayout* before = lv::SceneLayout(moving->index - 1, true);
  ASSERT_TRUE(before && !before->proofDrives.empty());

  struct Drive {
    app::ProofRun run;
    std::vector<engine::Vector3> poses;
  };
  auto drive = [](app::GameSession& session, const lv::LevelLayout& l) {
    const lv::ProofDrive& proof = l.proofDrives.front();
    Prefs::SetInt(keys::kLevel, l.index);
    Prefs::SetInt(keys::kCar, proof.vehicle);
    Prefs::SetInt(keys::kCoins, 0);
    engine::SceneManager::LoadScene(game::LevelSceneName(l.index));
    session.runtime().Frame(app::kProofStep);
    Drive d;
    d.run = app::ReplayProof(session, *lv::DecodeInputs(proof.inputs), [&](int, engine::Object* car) {
      if (car) d.poses.push_back(car->transform().position());
    });
    return d;
  };
  auto open = [] {
    app::Options options;
    options.headless = true;
    std::string error;
    auto session = app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    EXPECT_TRUE(session) << error;
    return session;
  };
  Drive fresh;
  {
    auto session = open();
    ASSERT_TRUE(session);
    fresh = drive(*session, *moving);
  }
  auto session = open();
  ASSERT_TRUE(session);
  ASSERT_TRUE(drive(*session, *before).run.finished) << "level " << before->index;
  Drive after = drive(*session, *moving);
  std::string where = "level " + std::to_string(moving->index) + " after level " + std::to_string(before->index);
  EXPECT_TRUE(fresh.run.finished && after.run.finished) << where;
  EXPECT_EQ(after.run.hitsLeft, game::HitAllowance(moving->index)) << where;
  ASSERT_EQ(after.poses.size(), fresh.poses.size()) << where;
  float apart = 0;
  for (size_t i = 0; i < fresh.poses.size(); ++i)
    apart = std::max(apart, engine::Vector3::Distance(after.poses[i], fresh.poses[i]));
  EXPECT_EQ(apart, 0.0f) << where << ": the vehicle strays from the fresh run's line";
}

// The script command completes a level from wherever a script is: after other frames
// (the run's clock no longer at zero), with a sliding prop, and in reverse-parking levels.
TEST(DriveProofCommand, CompletesTheCurrentLevelFromAScript) {
  struct Case {
    int level;
    const char* wait;
  } cases[] = {{3, "0"}, {128, "1.37"}, {277, "0.5"}};
  for (const Case& c : cases) {
    app::Options options;
    options.headless = true;
    std::string error;
    auto session = app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    ASSERT_TRUE(session) << error;
    engine::CaptureSink log;
    std::ostringstream err;
    std::string scene = game::LevelSceneName(c.level);
    std::string script = "pref set level int " + std::to_string(c.level) + "\npref set coins int 0\nscene " + scene +
                         "\nwait " + c.wait + "\ndrive-proof\npref expect coins 600\n";
    EXPECT_EQ(app::RunScriptText(script, "drive.kws", *session, log, 1.0f / 60.0f, err), 0) << c.level << "\n" << err.str();
  }
  // A level without a proof drive is named.
  app::Options options;
  options.headless = true;
  std::string error;
  auto session = app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
  ASSERT_TRUE(session) << error;
  engine::CaptureSink log;
  std::ostringstream err;
  EXPECT_EQ(app::RunScriptText("pref set level int 700\ndrive-proof\n", "drive.kws", *session, log, 1.0f / 60.0f, err), 1);
  EXPECT_NE(err.str().find("no layout for level index 700"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace kw::test
