// The contrast check of the level themes on the real game's pictures: for the layout of
// each theme that shows the most kinds of obstacle, the route, every obstacle and the
// finish stand out from the ground round them (kerbwise-contrast, docs/levels.md).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "window/WindowRun.h"

namespace kw::test {
namespace {

TEST(ThemeContrastWindowTest, EveryThemeShowsItsRouteObstaclesAndFinish) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb)";
  ProcessRun r = Shell(UnderXvfb("", "", KW_CONTRAST));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::istringstream table(r.output);
  std::string line;
  int themes = 0, withFinish = 0;
  std::set<std::string> judged;
  while (std::getline(table, line)) {
    if (line.rfind("scene ", 0) == 0) ++themes;
    std::istringstream words(line);
    std::string level, cls;
    if (!(words >> level >> cls) || !std::isdigit(static_cast<unsigned char>(level[0]))) continue;
    judged.insert(cls);
    if (cls == "finish") ++withFinish;
  }
  // Three looks in each of the three level scenes, each with its finish in sight.
  EXPECT_GE(themes, 9) << r.output;
  EXPECT_EQ(withFinish, themes) << r.output;
  for (const char* cls : {"cone", "post", "wall", "block", "tyre", "car", "hazard"})
    EXPECT_TRUE(judged.count(cls)) << cls << " was never in sight\n" << r.output;
}

}  // namespace
}  // namespace kw::test
