/*
 * Runs the built report tool as its own process and checks exit code and text together. A fixture
 * log must give the whole report to the letter, and faulty calls must give the right message. The
 * tool ends with 0 when it has reported, 1 when the analytics file is missing and 2 on a bad
 * command line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Shell.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int exitCode;
  std::string out;
};

// Runs kerbwise-report (built beside kerbwise) with stdout and stderr together.
ToolRun Report(const std::string& args) {
  const fs::path tool = fs::path(KW_BINARY).parent_path() / "kerbwise-report";
  auto run = kw::test::Shell("'" + tool.string() + "' " + args);
  return {run.exitCode, run.output};
}

const fs::path kFixtures = fs::path(KW_SOURCE_DIR) / "tests/tools/report/fixtures";

TEST(FunnelReportTest, CountsEachLevelAndListsMalformedLinesWithoutStopping) {
  ToolRun r = Report("--data-dir '" + kFixtures.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // The rate is completions over starts: level 5 has 1 of 3, so 33.3%. Malformed lines are listed,
  // yet the exit code stays 0.
  const std::string expected =
      "Level funnel from " + (kFixtures / "analytics.jsonl").string() + "\n"
      "   Level   Starts  Completions  Failures  Skips  Completion rate\n"
      "       5        3            1         1      1            33.3%\n"
      "       6        1            1         0      0           100.0%\n"
      "10 events read.\n"
      "2 malformed lines:\n"
      "  line 8: not valid JSON\n"
      "  line 11: progression event without \"status\" or \"progression\"\n";
  EXPECT_EQ(r.out, expected);
}

TEST(FunnelReportTest, CommandLineAndFileErrors) {
  ToolRun unknown = Report("--verbose");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.out.find("unknown option --verbose"), std::string::npos) << unknown.out;
  EXPECT_NE(unknown.out.find("usage: kerbwise-report [--data-dir DIR]"), std::string::npos);
  // An option without its value counts as a command line error too.
  EXPECT_EQ(Report("--data-dir").exitCode, 2);

  // The process id keeps test processes running side by side out of each other's directory.
  const fs::path empty = fs::temp_directory_path() / ("kw-report-empty-" + std::to_string(::getpid()));
  fs::create_directories(empty);
  ToolRun missing = Report("--data-dir '" + empty.string() + "'");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.out.find("no analytics file at " + (empty / "analytics.jsonl").string()), std::string::npos)
      << missing.out;
  fs::remove_all(empty);
}

}  // namespace
