/*
 * Tests command-line handling at two levels: the parser called directly, and the built programs
 * run through a shell and judged by exit code and output. The process tests build a command
 * string, run it under a time limit where it could hang, and search the captured text for expected
 * fragments. BinaryTest gives them a scratch directory for scripts and game data. Across these
 * tests, exit code 0 means success, 1 a failed script expectation, and 2 input the program
 * refuses.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/lib/CommandLine.h"
#include "support/Shell.h"

namespace {

using kw::app::ParseCommandLine;

// The table probes both sides of the limits, such as 16384 accepted and 16385 refused for a size.
// It also tries numbers that parse oddly: 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits,
// 1e39 is too large for a float, and "nan" compares false with any bound. Other rows cover options
// that exclude or require one another.
TEST(CommandLineTest, ParsesOptionsAndNamesBadOnes) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* errorFragment;
  } cases[] = {
      {{"--headless", "--frames", "10", "--scene", "MainMenu"}, true, ""},
      {{"--headless", "--seconds", "2.5", "--data-dir", "/tmp/x"}, true, ""},
      {{"--bogus"}, false, "unknown option '--bogus'"},
      {{"--frames"}, false, "--frames needs a value"},
      {{"--frames", "ten"}, false, "not 'ten'"},
      {{"--seconds", "-1"}, false, "not '-1'"},
      {{"--seconds", "1", "--frames", "2"}, false, "not both"},
      {{"--size", "10x10"}, false, "at least 320x240"},
      {{"--size", "16384x16384", "--frame-time", "0.001"}, true, ""},
      {{"--size", "4294967297x4294967297"}, false, "option --size takes WIDTHxHEIGHT of at least 320x240 and at most"},
      {{"--size", "16385x720"}, false, "not '16385x720'"},
      {{"--seconds", "inf"}, false, "option --seconds takes a number of seconds from 0 to 1000000, not 'inf'"},
      {{"--seconds", "1e39"}, false, "option --seconds takes a number of seconds from 0 to 1000000, not '1e39'"},
      {{"--seconds", "nan"}, false, "option --seconds takes"},
      {{"--seconds", "1000001"}, false, "option --seconds takes"},
      {{"--screenshot-at", "inf"}, false, "option --screenshot-at takes"},
      {{"--frame-time", "1e-30"}, false, "option --frame-time takes a number of seconds from 0.0001 to 1, not '1e-30'"},
      {{"--frame-time", "0"}, false, "option --frame-time takes a number of seconds from 0.0001 to 1, not '0'"},
      {{"--frame-time", "inf"}, false, "option --frame-time takes"},
      {{"--headless", "--screenshot", "a.png"}, false, "--screenshot is for a window and cannot work with --headless"},
      {{"--size", "800x480", "--headless"}, false, "--size is for a window"},
      {{"--headless", "--fullscreen"}, false, "--fullscreen is for a window"},
      {{"--headless", "--gles"}, false, "--gles is for a window"},
      {{"--headless", "--no-shadows"}, false, "--no-shadows is for a window"},
      {{"--screenshot-at", "2"}, false, "--screenshot-at needs --screenshot FILE"},
      {{"--screenshot", "a.png", "--screenshot-at", "2", "--fullscreen"}, true, ""},
      {{"--version"}, true, ""},
  };
  for (auto& c : cases) {
    // A fresh string for each case, so a message from an earlier one cannot satisfy the check.
    std::string error;
    auto o = ParseCommandLine(c.args, error);
    EXPECT_EQ(o.has_value(), c.ok) << c.args[0];
    // For accepted cases the fragment is not looked at, which is why those rows leave it empty.
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
    }
  }
  std::string error;
  // From here on the parsed values matter, not just acceptance. Options that were not given are
  // checked too, which pins their defaults: shadows on, gles and showLine off.
  auto o = ParseCommandLine({"--headless", "--seconds", "2.5", "--scene", "levelSelect"}, error);
  // ASSERT rather than EXPECT, because the lines below dereference the optional.
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->headless);
  EXPECT_FLOAT_EQ(*o->seconds, 2.5f);
  EXPECT_EQ(o->scene, "levelSelect");
  EXPECT_FALSE(o->gles);
  EXPECT_TRUE(o->shadows);
  EXPECT_FALSE(o->showLine);
  EXPECT_FALSE(o->frameTimeGiven) << "a window run keeps real time unless asked";

  auto fixed = ParseCommandLine({"--frame-time", "0.02", "--show-line"}, error);
  ASSERT_TRUE(fixed);
  EXPECT_TRUE(fixed->frameTimeGiven);
  EXPECT_FLOAT_EQ(fixed->frameTime, 0.02f);
  EXPECT_TRUE(fixed->showLine);

  auto gl = ParseCommandLine({"--gles", "--no-shadows", "--size", "800x480"}, error);
  ASSERT_TRUE(gl);
  EXPECT_TRUE(gl->gles);
  EXPECT_FALSE(gl->shadows);
  EXPECT_EQ(gl->width, 800);
  EXPECT_EQ(gl->height, 480);
}

struct RunResult {
  int code;
  std::string output;
};

// The arguments are pasted into a shell command unquoted, so the shell splits them at spaces; a
// path containing a space would arrive as two arguments. If the limit runs out, timeout reports
// 124, which matches none of the codes expected here.
RunResult RunKerbwise(const std::string& args) {
  // Under a time limit: a run that never ends fails here instead of stalling the suite.
  auto run = kw::test::Shell("timeout 60 " + std::string(KW_BINARY) + " " + args);
  return {run.exitCode, run.output};
}

// The directory name combines process id and test name, so tests running side by side do not share
// files. For TermAndInt it would end in the pid, a dash and that test's full name.
class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kw-cli-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything an earlier process with the same id may have left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes the script and returns its path. The file name is fixed, so a second call within a test
  // replaces the first script; run one before creating the next. The temporary stream closes at
  // the end of its statement, so the text is on disk before the path is returned.
  std::string Script(const std::string& text) {
    auto p = dir_ / "test.kws";
    std::ofstream(p) << text;
    return p.string();
  }
  // Points the game at a data directory inside dir_, so runs within one test share it and TearDown
  // removes it.
  std::string Base() { return "--headless --data-dir " + (dir_ / "data").string(); }
  std::filesystem::path dir_;
};

TEST_F(BinaryTest, HeadlessRunExitsZeroAndUnknownOptionExitsTwo) {
  auto ok = RunKerbwise(Base() + " --frames 30");
  EXPECT_EQ(ok.code, 0) << ok.output;
  EXPECT_NE(ok.output.find("Warming up the engine..."), std::string::npos);
  auto bad = RunKerbwise("--headless --whatever");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("unknown option '--whatever'"), std::string::npos);
  EXPECT_NE(bad.output.find("usage: kerbwise"), std::string::npos);
  // Base() already contains --headless, which rules out a screenshot; the run must refuse the pair
  // and leave no file.
  auto shot = RunKerbwise(Base() + " --screenshot " + (dir_ / "never.png").string());
  EXPECT_EQ(shot.code, 2) << shot.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "never.png"));
  auto version = RunKerbwise("--version");
  EXPECT_EQ(version.code, 0);
  // Compares the whole output, so even one extra line of logging fails the test.
  EXPECT_EQ(version.output, "kerbwise " KW_VERSION "\n");
}

// --scene takes a name first (the level scenes are "1", "2", "3"), else a build index.
TEST_F(BinaryTest, SceneByNameOrNumber) {
  // The row "1" shows that names win over numbers, as it loads the scene called 1. "7" falls
  // through to the build index and loads Vertical, while "99" and "nowhere" match nothing and exit
  // with 2.
  struct Case {
    const char* scene;
    int code;
    const char* said;
  } cases[] = {
      {"0", 0, "Scene Splash loaded."},
      {"7", 0, "Scene Vertical loaded."},
      {"1", 0, "Scene 1 loaded."},
      {"levelSelect", 0, "Scene levelSelect loaded."},
      {"99", 2, "build index 99"},
      {"nowhere", 2, "'nowhere'"},
  };
  for (auto& c : cases) {
    auto r = RunKerbwise(Base() + " --frames 2 --scene " + c.scene);
    EXPECT_EQ(r.code, c.code) << c.scene << "\n" << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << c.scene << "\n" << r.output;
  }
}

TEST_F(BinaryTest, ScriptDrivesTheGameAndReportsTheFirstFailedExpectation) {
  // Steps run from top to bottom against one game, so their order matters: the waits let the
  // splash end before MainMenu is expected, and the prefs are set before the scenes that follow.
  // The stored level is one lower than the label, so 200 is shown as "Level: 201".
  auto pass = RunKerbwise(Base() + " --script " + Script(R"(# the splash counts down, then the main menu
frames 1
expect-log Warming up the engine...
wait 5.2
expect-scene MainMenu
expect-log Level savestore 0
pref set clear int 431
press StartGame
pref set level int 200
frames 2
expect-scene levelSelect
press 201
frames 2
expect-scene 3
pref expect level 200
frames 2
expect-text LevelNo Level: 201
pref set sound float 0.5
pref expect sound 0.5
expect-active MainCanvass/pause
expect-inactive NoSuchThing
)"));
  EXPECT_EQ(pass.code, 0) << pass.output;

  auto fail = RunKerbwise(Base() + " --script " + Script("wait 0.1\nexpect-text Canvas/Title KERBWISE\nexpect-scene MainMenu\nwait 1\n"));
  EXPECT_EQ(fail.code, 1) << fail.output;
  EXPECT_NE(fail.output.find(":3: expectation failed"), std::string::npos) << fail.output;
  EXPECT_NE(fail.output.find("found:    scene Splash"), std::string::npos) << fail.output;

  // A script that cannot be understood exits with 2, which keeps it distinct from the 1 of a
  // failed expectation.
  auto malformed = RunKerbwise(Base() + " --script " + Script("wait 1\nfly away\n"));
  EXPECT_EQ(malformed.code, 2) << malformed.output;
  EXPECT_NE(malformed.output.find(":2: malformed line: unknown command 'fly'"), std::string::npos) << malformed.output;

  auto missing = RunKerbwise(Base() + " --script " + (dir_ / "none.kws").string());
  EXPECT_EQ(missing.code, 2);
}

// What the parser or the script reader rejects ends the run with 2 and a sentence.
TEST_F(BinaryTest, UnusableOptionsExitTwoNamingTheProblem) {
  // The arguments are a std::string here because the first row is built from dir_ at run time.
  struct Case {
    std::string args;
    const char* fragment;
  } cases[] = {
      {" --script " + dir_.string(), "is not a regular file"},
      {" --script /dev/zero", "/dev/zero is not a regular file"},
      {" --seconds inf", "option --seconds takes"},
      {" --frame-time 0", "option --frame-time takes"},
      {" --size 4294967297x4294967297", "option --size takes"},
  };
  for (auto& c : cases) {
    auto r = RunKerbwise(Base() + c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.fragment), std::string::npos) << r.output;
  }
}

// Uses no fixture, since these runs need no scratch directory.
TEST(LevelgenCommandLineTest, HelpListsTheCommandsAndAnUnknownOneExitsTwo) {
  for (const char* help : {"--help", "-h", "help"}) {
    auto r = kw::test::Shell(std::string(KW_LEVELGEN) + " " + help);
    EXPECT_EQ(r.exitCode, 0) << help << "\n" << r.output;
    // The two leading spaces match an indented entry in the command list rather than the word
    // somewhere in a sentence.
    for (const char* command : {"generate", "verify", "table", "plans", "merge", "poses"})
      EXPECT_NE(r.output.find(std::string("  ") + command), std::string::npos) << command;
  }
  auto bad = kw::test::Shell(std::string(KW_LEVELGEN) + " fly");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("unknown command fly"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("usage: kerbwise-levelgen"), std::string::npos) << bad.output;
}

// Both runs are asked to last 100000 seconds, far beyond the one second after which timeout sends
// the signal, so an early end can come only from that signal. SIGTERM is number 15 and SIGINT
// number 2, as the expected messages say.
TEST_F(BinaryTest, TermAndIntEndAHeadlessRunOrScriptCleanly) {
  const std::string longScript = Script("wait 100000\n");
  struct Case {
    const char* signal;
    std::string args;
    const char* said;
  };
  const Case cases[] = {{"TERM", Base() + " --seconds 100000", "Stopped by signal 15."},
                        {"INT", Base() + " --script " + longScript, "Stopped by signal 2."}};
  for (const Case& c : cases) {
    // The exit code is not checked because timeout returns its own 124 once the limit is reached,
    // whatever the program returned; the printed last line is the evidence instead.
    auto r = kw::test::Shell(std::string("timeout -s ") + c.signal + " 1 " + KW_BINARY + " " + c.args);
    // Ended by its own hand after the signal, not killed by it: the last line is its own.
    EXPECT_NE(r.output.find(c.said), std::string::npos) << c.signal << "\n" << r.output;
  }
}

}  // namespace
