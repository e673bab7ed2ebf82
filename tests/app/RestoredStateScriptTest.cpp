// State the store holds is what the screens show, played by the real binary from
// committed scripts: the garage's balance after a purchase in the showroom, and the
// control scheme and side chosen in one run of the game shown in the next run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Shell.h"

namespace {

namespace fs = std::filesystem;

// Runs the scripts one after the other, each a new process on the same data folder.
void RunInTurn(const std::string& name, const std::vector<const char*>& scripts) {
  fs::path data = fs::temp_directory_path() / ("kw-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(data);
  for (const char* script : scripts) {
    auto run = kw::test::Shell(std::string(KW_BINARY) + " --headless --data-dir " + data.string() + " --script " +
                               KW_SOURCE_DIR + "/tests/app/scripts/" + script);
    EXPECT_EQ(run.exitCode, 0) << script << "\n" << run.output;
  }
  fs::remove_all(data);
}

TEST(RestoredStateScriptTest, TheGarageShowsTheBalanceTheStoreHolds) { RunInTurn("balance", {"garage_balance.kws"}); }

TEST(RestoredStateScriptTest, TheControlSchemeAndSideComeBackOnTheNextStart) {
  RunInTurn("controls", {"controls_choose.kws", "controls_restored.kws"});
}

}  // namespace
