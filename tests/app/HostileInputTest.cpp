// The game as a player (or a tool) starts it, against hostile inputs: script durations
// that are not durations, FIFOs where its files belong, numbers at the 32-bit limits,
// a working folder holding foreign assets, a relative XDG_DATA_HOME. Each case says its
// exit code and the one error line it must print; the game must neither block, crash
// nor compute with a wrapped number (the sanitizer build runs this too).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "support/Shell.h"

namespace kw::app {
namespace {

namespace fs = std::filesystem;

const std::string kChild = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 timeout 120 ";

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

int ErrorLines(const std::string& output) {
  int n = 0;
  for (size_t at = 0; (at = output.find("error: ", at)) != std::string::npos; ++at) ++n;
  return n;
}

TEST(HostileInputTest, EachIsOneErrorLineAndItsExitCode) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> make;  // in a fresh folder: data/ and the script
    std::string script;                             // empty: no --script
    std::string args;
    int exitCode;
    std::string line;   // a line of the output must contain it
    int errors;         // lines starting "error: " (script failures print none)
  };
  const std::string range = " (a number from 0 to 1000000)";
  auto fifo = [](const char* name) {
    return [name](const fs::path& d) {
      fs::create_directories(d / "data");
      mkfifo((d / "data" / name).c_str(), 0644);
    };
  };
  const Case cases[] = {
      {"drive inf", nullptr, "drive g inf\n", "", 2, "malformed line: drive needs INPUTS SECONDS" + range, 0},
      {"drive nan", nullptr, "drive g nan\n", "", 2, "malformed line: drive needs INPUTS SECONDS" + range, 0},
      {"drive 1e30", nullptr, "drive g 1e30\n", "", 2, "malformed line: drive needs INPUTS SECONDS" + range, 0},
      {"drive past the longest run", nullptr, "drive g 1e9\n", "", 2, "drive needs INPUTS SECONDS" + range, 0},
      {"drive hex", nullptr, "drive g 0x10\n", "", 2, "drive needs INPUTS SECONDS" + range, 0},
      {"wait infinity", nullptr, "wait infinity\n", "", 2, "malformed line: wait needs SECONDS" + range, 0},
      {"hold nan", nullptr, "hold Play nan\n", "", 2, "malformed line: hold needs NAME SECONDS" + range, 0},
      {"key -1", nullptr, "key Up -1\n", "", 2, "malformed line: key needs KEY SECONDS" + range, 0},
      {"place past the drive's end", nullptr, "place 1.5\n", "", 2, "malformed line: place needs a SHARE from 0 to 1", 0},
      {"place outside a level", nullptr, "place 0.5\n", "", 1, "no level with a player's vehicle is running", 0},
      {"class pictures headless", nullptr, "screenshot-classes a.png b.png\n", "", 1, "a headless run has none", 0},
      {"a FIFO as the store", fifo("prefs.db"), "", "--frames 5", 0,
       "error: Saved progress store DATA/prefs.db cannot be written (prefs.db is not a regular file (a FIFO)); "
       "progress is kept in memory for this run only.",
       1},
      {"a FIFO as the store's journal", fifo("prefs.db-wal"), "", "--frames 5", 0,
       "(prefs.db-wal is not a regular file (a FIFO))", 1},
      {"a FIFO as the log", fifo("kerbwise.log"), "", "--frames 5", 0,
       "error: Log file DATA/kerbwise.log cannot be used (not a regular file (a FIFO)); the log goes to the "
       "terminal only.",
       1},
      {"a FIFO as the consent answer", fifo("consent.txt"), "", "--frames 5", 0,
       "error: Consent file DATA/consent.txt cannot be read (not a regular file (a FIFO)); the player will be "
       "asked again.",
       1},
      {"a FIFO as the script",
       [](const fs::path& d) {
         fs::remove(d / "script.kws");
         mkfifo((d / "script.kws").c_str(), 0644);
       },
       "", "--script DIR/script.kws", 2, "kerbwise: script DIR/script.kws is not a regular file (a FIFO)", 0},
      // Sums at the 32-bit limits stop there.
      {"a reward onto the largest balance", nullptr,
       "pref set coins int 2147483600\npref set level int 1\npref set clear int 0\nscene 1\ndrive-proof\nwait 1.5\n"
       "pref expect coins 2147483647\npref expect clear 1\n",
       "", 0, "", 0},
      {"leaving a level at the largest counter", nullptr,
       "pref set GoToMainMenu int 2147483647\npref set level int 1\nscene 1\nwait 0.2\npress pause\n"
       "press PauseCanvas/Panel/GoToMainMenu\nwait 0.2\nexpect-scene MainMenu\npref expect GoToMainMenu 0\n",
       "", 0, "", 0},
      {"the largest level index", nullptr,
       "pref set level int 2147483647\nscene 3\nwait 0.2\nexpect-scene MainMenu\n", "", 0,
       "Level Progression Event : Level 2147483647 : Start", 0},
      // The working folder's assets are not the game's.
      {"a broken layout in the working folder",
       [](const fs::path& d) { Write(d / "assets/levels/layouts/000.level", "{ broken"); }, "",
       "--scene 1 --frames 10", 0, "Scene 1 loaded.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tmpl = (fs::temp_directory_path() / "kw-hostile-XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    if (c.make) c.make(dir);
    std::string args = c.args;
    if (!c.script.empty()) {
      Write(dir / "script.kws", c.script);
      args += " --script " + (dir / "script.kws").string();
    }
    for (size_t at; (at = args.find("DIR")) != std::string::npos;) args.replace(at, 3, dir.string());
    auto run = test::Shell("cd '" + dir.string() + "' && " + kChild + KW_BINARY + " --headless --data-dir '" +
                           (dir / "data").string() + "' " + args);
    std::string line = c.line;
    for (size_t at; (at = line.find("DATA")) != std::string::npos;) line.replace(at, 4, (dir / "data").string());
    for (size_t at; (at = line.find("DIR")) != std::string::npos;) line.replace(at, 3, dir.string());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    EXPECT_EQ(ErrorLines(run.output), c.errors) << run.output;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

// The XDG rules: a relative XDG_DATA_HOME is ignored for the home folder's default.
TEST(HostileInputTest, ARelativeXdgDataHomeIsIgnored) {
  std::string tmpl = (fs::temp_directory_path() / "kw-xdg-XXXXXX").string();
  fs::path dir = mkdtemp(tmpl.data());
  auto run = test::Shell("cd '" + dir.string() + "' && " + kChild + "env HOME='" + dir.string() +
                         "/home' XDG_DATA_HOME=relative " + KW_BINARY + " --headless --frames 2");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::is_regular_file(dir / "home/.local/share/kerbwise/prefs.db"));
  EXPECT_FALSE(fs::exists(dir / "relative"));
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace kw::app
