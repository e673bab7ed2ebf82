// A drive through a scratch copy of a level (the certifier's: a shifted start, no proof
// drives yet) is the game's level only while it runs: whatever reads that level next in
// the same process gets the level's own files again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/levels/LayoutBuilder.h"
#include "tools/autopilot/DriveWorld.h"

namespace kw::test {
namespace {

namespace lv = content::levels;

TEST(DriveWorld, ALevelDrivenFromACopyReadsAsItsFilesAfterwards) {
  constexpr int kLevel = 5;
  const std::vector<uint8_t> inputs = *lv::DecodeInputs("30g");
  tools::DriveWorld world;
  for (bool readBefore : {true, false}) {
    lv::ForgetSceneLayouts();
    const lv::LevelLayout* before = readBefore ? lv::SceneLayout(kLevel, true) : nullptr;
    if (readBefore) {
      ASSERT_TRUE(before && before->proofDrives.size() == 2u);
    }
    std::string error;
    std::optional<lv::LevelLayout> copy = lv::LoadLayout(lv::LevelsDir(), kLevel, false, error);
    ASSERT_TRUE(copy) << error;
    const float spawnX = copy->spawn.pos.x;
    copy->spawn.pos.x += 1;
    tools::DriveResult r = world.Replay(*copy, 0, inputs);
    EXPECT_GT(r.steps, 30) << "the copy was driven";

    const lv::LevelLayout* after = lv::SceneLayout(kLevel, true);
    ASSERT_NE(after, nullptr) << readBefore;
    if (readBefore) {
      EXPECT_EQ(after, before) << "pointers handed out before the drive stay good";
    }
    EXPECT_EQ(after->proofDrives.size(), 2u) << readBefore;
    EXPECT_EQ(after->spawn.pos.x, spawnX) << readBefore;
  }
}

}  // namespace
}  // namespace kw::test
