// The showroom and garage played end to end by the real binary from a committed
// automation script: buy a vehicle, preview locked options, be stopped at the door,
// buy them, leave, confirm, and find the choice and the look in the saved store.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(GarageFlowScriptTest, ShowroomToGarageToTheLevelGridKeepsTheChosenVehicleAndLook) {
  namespace fs = std::filesystem;
  fs::path data = fs::temp_directory_path() / ("kw-garage-flow-" + std::to_string(::getpid()));
  fs::remove_all(data);
  std::string cmd = std::string(KW_BINARY) + " --headless --data-dir " + data.string() + " --script " +
                    KW_SOURCE_DIR + "/tests/app/scripts/garage_flow.kws 2>&1";
  std::string output;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
  int status = pclose(p);
  fs::remove_all(data);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace
