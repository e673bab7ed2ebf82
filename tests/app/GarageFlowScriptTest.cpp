// The showroom and garage played end to end by the real binary from a committed
// automation script: buy a vehicle, preview locked options, be stopped at the door,
// buy them, leave, confirm, and find the choice and the look in the saved store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/Shell.h"

namespace {

TEST(GarageFlowScriptTest, ShowroomToGarageToTheLevelGridKeepsTheChosenVehicleAndLook) {
  namespace fs = std::filesystem;
  fs::path data = fs::temp_directory_path() / ("kw-garage-flow-" + std::to_string(::getpid()));
  fs::remove_all(data);
  auto run = kw::test::Shell(std::string(KW_BINARY) + " --headless --data-dir " + data.string() + " --script " +
                             KW_SOURCE_DIR + "/tests/app/scripts/garage_flow.kws");
  fs::remove_all(data);
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
