/*
 * Plays small scripts through the runner, first from strings and then from files, and holds the
 * return code and part of the message against a table. In these tables 0 goes with a script that
 * ran through, 1 with a step that failed while running, and 2 with a script that could not be read
 * or parsed. The cases of a test share one session, which is booted before the loop, and a row
 * that expects a setting stores it first.
 */
#include "app/lib/ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

class ScriptRunnerTest : public kw::test::GameFixture {
 protected:
  // The name t.kws is just a label for messages, so the expected fragments can begin with it and a
  // line number. Whatever err held before is overwritten.
  int Run(const std::string& text, std::string& err) {
    std::ostringstream out;
    int rc = kw::app::RunScriptText(text, "t.kws", session(), log(), kFrame, out);
    err = out.str();
    return rc;
  }
};

TEST_F(ScriptRunnerTest, BadNumbersAndMissingNamesAreMalformed) {
  struct Case {
    std::string text;
    int code;
    // Searched for as a substring, so a row may give only part of the message. The empty one is
    // found in any text, which leaves just the code to check.
    const char* fragment;
  };
  // 1000001 is one past the stated maximum, and 1e39 fits a double but not a float, whose largest
  // value is about 3.4e38. The long 0.00…1 lies within the range by value and is still expected to
  // be malformed.
  const Case cases[] = {
      {"wait 0.05\nframes 2", 0, ""},
      {"wait nan", 2, "t.kws:1: malformed line: wait needs SECONDS (a number from 0 to 1000000)"},
      {"wait inf", 2, "t.kws:1: malformed line: wait needs SECONDS"},
      {"wait -inf", 2, "t.kws:1: malformed line: wait needs SECONDS"},
      {"wait 1e30", 2, "t.kws:1: malformed line: wait needs SECONDS"},
      {"wait 1000001", 2, "t.kws:1: malformed line: wait needs SECONDS"},
      {"frames 1\nwait 1" + std::string(1'000'000, '0'), 2, "t.kws:2: malformed line: wait needs SECONDS"},
      {"wait 0." + std::string(1'000'000, '0') + "1", 2, "t.kws:1: malformed line: wait needs SECONDS"},
      {"hold Canvas/Play nan", 2, "t.kws:1: malformed line: hold needs NAME SECONDS"},
      {"hold Canvas/Play 1e30", 2, "t.kws:1: malformed line: hold needs NAME SECONDS"},
      {"key Up inf", 2, "t.kws:1: malformed line: key needs KEY SECONDS"},
      {"key Up 1e30", 2, "t.kws:1: malformed line: key needs KEY SECONDS"},
      {"expect-scene", 2, "t.kws:1: malformed line: expect-scene needs a NAME"},
      {"expect-scene   ", 2, "t.kws:1: malformed line: expect-scene needs a NAME"},
      {"pref set music float nan", 2, "t.kws:1: malformed line: 'nan' is not a finite number"},
      {"pref set music float 1e39", 2, "'1e39' is not a finite number"},
      {"pref set k int -2147483647\npref expect k -2147483647", 0, ""},
      {"pref set k int -2147483647\npref expect k 5", 1, "found:    -2147483647"},
      {"pref set k float 0.25\npref expect k 0.25", 0, ""},
      {"pref set k float 0.25\npref expect k 1", 1, "found:    0.25"},
      {"screenshot", 2, "t.kws:1: malformed line: screenshot needs a FILE"},
      {"screenshot shot.png", 1, "there is no window to take a screenshot of (a headless run has none"},
      {"show", 2, "t.kws:1: malformed line: show needs a NAME"},
      {"show NoSuchPanel", 1, "found:    no such object"},
  };
  ASSERT_TRUE(Boot("showcase"));  // a scene that writes no settings of its own
  for (const Case& c : cases) {
    // Cut short because two rows hold over a million characters.
    SCOPED_TRACE(c.text.substr(0, 60));
    std::string err;
    EXPECT_EQ(Run(c.text, err), c.code) << err;
    EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
  }
  EXPECT_FALSE(kw::engine::Prefs::HasKey("music")) << "a rejected value was stored";
}

TEST_F(ScriptRunnerTest, OnlyASmallRegularFileIsAScript) {
  // mkdtemp writes the final name over the six X's, so it needs a writable buffer, not a literal.
  std::string tmpl = (fs::temp_directory_path() / "kw-script-XXXXXX").string();
  fs::path dir = mkdtemp(tmpl.data());
  std::ofstream(dir / "ok.kws") << "frames 1\n";
  // 1 << 20 is 1,048,576 bytes, so this is one byte over the limit. The temporary stream closes at
  // the end of the statement, so the data is written before any run.
  std::ofstream(dir / "big.kws") << std::string((1 << 20) + 1, '#');
  struct Case {
    fs::path path;
    int code;
    const char* fragment;
  };
  // Reading /dev/zero never reaches an end, so the file type has to be checked before the contents
  // are read.
  const Case cases[] = {
      {dir / "ok.kws", 0, ""},
      {dir, 2, "is not a regular file"},
      {"/dev/zero", 2, "/dev/zero is not a regular file"},
      {dir / "big.kws", 2, "is larger than 1 MiB"},
      {dir / "none.kws", 2, "cannot read script"},
  };
  ASSERT_TRUE(Boot("MainMenu"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::ostringstream err;
    EXPECT_EQ(kw::app::RunScript(c.path.string(), session(), log(), kFrame, err), c.code) << err.str();
    EXPECT_NE(err.str().find(c.fragment), std::string::npos) << err.str();
  }
  fs::remove_all(dir);
}

}  // namespace
