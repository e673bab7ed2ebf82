// The shared Bullet library calls the game's maths functions, not the C library's: the
// dynamic linker's own account of what it bound, for the game's program.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "support/Shell.h"

namespace {

TEST(MathsBindingTest, BulletsMathsCallsBindToTheProgram) {
  kw::test::ProcessRun run = kw::test::Shell("LD_DEBUG=bindings '" KW_BINARY "' --version");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // "binding file /lib/.../libBulletDynamics.so.3.24 [0] to ./kerbwise [0]: normal symbol `sinf' [GLIBC_2.2.5]"
  const std::set<std::string> ours = {"sinf", "cosf", "sincosf", "tanf", "asinf", "acosf", "atanf", "atan2f",
                                      "powf", "expf", "logf", "sin", "cos", "sincos", "atan2", "acos", "asin"};
  std::set<std::string> bound;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    auto file = line.find("binding file "), to = line.find(" to "), sym = line.find("symbol `");
    if (file == std::string::npos || to == std::string::npos || sym == std::string::npos) continue;
    if (line.find("libBullet", file) > to && line.find("libLinearMath", file) > to) continue;
    std::string name = line.substr(sym + 8, line.find('\'', sym) - sym - 8);
    if (!ours.count(name)) continue;
    std::string target = line.substr(to + 4, line.find(" [", to) - to - 4);
    EXPECT_NE(target.find("kerbwise"), std::string::npos) << name << " bound to " << target;
    bound.insert(name);
  }
  for (const char* used : {"sinf", "cosf", "sincosf", "acosf", "asinf", "atan2f", "powf"})
    EXPECT_TRUE(bound.count(used)) << used << " is not bound from Bullet at all";
}

}  // namespace
