// The fence holds on the files the compiler really reads: a game source that walks round
// the include roots to an engine internal fails to build, whatever its include's text;
// an ordinary public include builds.
#include <gtest/gtest.h>

#include <string>

#include "support/Shell.h"

namespace {

TEST(FenceTest, WalksRoundTheIncludeRootsFailTheBuildAndPublicHeadersBuild) {
  struct Case {
    const char* probe;
    bool builds;
    const char* reached;  // the internal the fence names; empty: any failure will do
  };
  const Case cases[] = {
      // Fails before the fence looks: what Services.h includes is not in the fence tree.
      {"services_from_game", false, ""},
      // These the compiler would accept: the fence's check of the files read stops them.
      {"walk_up_from_game", false, "/src/engine/core/Backends.h"},
      {"walk_up_from_platform", false, "/src/engine/physics/BulletBridge.h"},
      {"absolute_path", false, "/src/engine/core/Backends.h"},
      {"public_header", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    auto run = kw::test::Shell(std::string("cmake --build ") + KW_BUILD_DIR + " --target kw_fence_probe_" + c.probe);
    if (c.builds) {
      EXPECT_EQ(run.exitCode, 0) << run.output;
    } else {
      EXPECT_NE(run.exitCode, 0) << run.output;
      if (!*c.reached) continue;
      EXPECT_NE(run.output.find("fence: "), std::string::npos) << run.output;
      EXPECT_NE(run.output.find(c.reached), std::string::npos) << run.output;
    }
  }
}

}  // namespace
