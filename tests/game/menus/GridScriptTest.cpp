// The automation script of a new player's first road into a level, run through the
// real binary as a maintainer runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/Shell.h"

namespace {

TEST(GridScriptTest, SplashMenuGridPageTwoLevelThirty) {
  auto data = std::filesystem::temp_directory_path() / ("kw-grid-script-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  auto run = kw::test::Shell(std::string(KW_BINARY) + " --headless --data-dir " + data.string() + " --script " +
                             KW_SOURCE_DIR + "/tests/game/menus/grid_flow.kws");
  std::filesystem::remove_all(data);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Scene 1 loaded."), std::string::npos) << run.output;
}

}  // namespace
