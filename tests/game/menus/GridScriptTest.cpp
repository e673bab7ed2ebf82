// The automation script of a new player's first road into a level, run through the
// real binary as a maintainer runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(GridScriptTest, SplashMenuGridPageTwoLevelThirty) {
  auto data = std::filesystem::temp_directory_path() / ("kw-grid-script-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::string cmd = std::string(KW_BINARY) + " --headless --data-dir " + data.string() + " --script " +
                    KW_SOURCE_DIR + "/tests/game/menus/grid_flow.kws 2>&1";
  std::string output;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
  int status = pclose(p);
  std::filesystem::remove_all(data);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("Scene 1 loaded."), std::string::npos) << output;
}

}  // namespace
