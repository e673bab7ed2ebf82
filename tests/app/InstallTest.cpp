// The game as a player installs it: `cmake --install` into a fresh prefix, then the
// installed binary started from there, away from the source and build trees, reading
// its fonts from the system and its levels from the prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/levels/LevelLayout.h"
#include "engine/ui/AppIcon.h"
#include "window/WindowRun.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
namespace lv = content::levels;

const std::string kAppId = "example.kerbwise.Kerbwise";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

TEST(InstallTest, InstalledGameHasItsMenuEntryIconAndMetadataAndRunsFromItsPrefix) {
  fs::path prefix = fs::temp_directory_path() / ("kw-install-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  ProcessRun install = Shell("cmake --install '" + std::string(KW_BUILD_DIR) + "' --prefix '" + prefix.string() + "'");
  ASSERT_EQ(install.exitCode, 0) << install.output;

  fs::path binary = prefix / "games/kerbwise";
  ASSERT_TRUE(fs::is_regular_file(binary));
  EXPECT_NE(fs::status(binary).permissions() & fs::perms::owner_exec, fs::perms::none);
  fs::path desktop = prefix / "share/applications" / (kAppId + ".desktop");
  fs::path metainfo = prefix / "share/metainfo" / (kAppId + ".metainfo.xml");
  ASSERT_TRUE(fs::is_regular_file(desktop));
  for (const char* doc : {"share/doc/kerbwise/copyright", "share/doc/kerbwise/changelog.gz", "share/man/man6/kerbwise.6.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / doc)) << doc;
  ASSERT_TRUE(fs::is_regular_file(metainfo));
  for (int size : engine::AppIcon::Sizes()) {
    std::string s = std::to_string(size);
    fs::path icon = prefix / "share/icons/hicolor" / (s + "x" + s) / "apps" / (kAppId + ".png");
    Picture p;
    EXPECT_TRUE(p.Load(icon.string())) << icon;
    EXPECT_EQ(p.w, size) << icon;
  }
  // The menu entry starts the binary from PATH with the installed icon, and the
  // metadata launches that entry.
  std::string entry = ReadFile(desktop);
  EXPECT_NE(entry.find("\nExec=kerbwise\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos) << entry;
  EXPECT_NE(ReadFile(metainfo).find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
            std::string::npos);
  if (Have("desktop-file-validate")) {
    ProcessRun v = Shell("desktop-file-validate '" + desktop.string() + "'");
    EXPECT_EQ(v.exitCode, 0) << v.output;
  }
  if (Have("appstreamcli")) {
    ProcessRun v = Shell("appstreamcli validate --no-net '" + metainfo.string() + "'");
    EXPECT_EQ(v.exitCode, 0) << v.output;
  }

  // Started from its prefix, with no hint where the sources are.
  fs::path data = prefix / "data";
  std::string run = "cd '" + prefix.string() + "' && env -u KERBWISE_FONT_DIR " + kChildEnv + "'" + binary.string() +
                    "' --data-dir '" + data.string() + "'";
  ProcessRun headless = Shell(run + " --headless --frames 30");
  EXPECT_EQ(headless.exitCode, 0) << headless.output;
  EXPECT_TRUE(fs::is_regular_file(data / "prefs.db")) << headless.output;
  // Its level layouts come from the prefix: a level scene builds without a word, and
  // with the installed file gone the error names the prefix's copy, not the sources'.
  fs::path levels = prefix / "share/kerbwise/levels";
  for (const char* scene : {"1", "2", "3"}) EXPECT_TRUE(fs::is_regular_file(levels / (std::string(scene) + ".poses")));
  for (int index : {0, 99, 100, 500}) {
    EXPECT_TRUE(fs::is_regular_file(lv::LayoutFileName(levels.string(), index))) << index;
    EXPECT_TRUE(fs::is_regular_file(lv::ProofFileName(levels.string(), index))) << index;
  }
  ProcessRun level = Shell(run + " --headless --scene 1 --frames 10");
  EXPECT_EQ(level.exitCode, 0) << level.output;
  EXPECT_EQ(level.output.find("error"), std::string::npos) << level.output;
  fs::path first = lv::LayoutFileName(levels.string(), 0);
  fs::rename(first, prefix / "000.level");
  ProcessRun missing = Shell(run + " --headless --scene 1 --frames 10");
  EXPECT_NE(missing.output.find(first.string()), std::string::npos) << missing.output;
  fs::rename(prefix / "000.level", first);
  // In a window it finds its fonts on the system and draws.
  if (HaveXvfb()) {
    fs::path shot = prefix / "shot.png";
    ProcessRun window = Shell("cd '" + prefix.string() + "' && env -u KERBWISE_FONT_DIR " +
                              UnderXvfb("", "--scene showcase --screenshot '" + shot.string() + "' --screenshot-at 0.2 --data-dir '" +
                                                data.string() + "'",
                                        binary.string()));
    EXPECT_EQ(window.exitCode, 0) << window.output;
    EXPECT_TRUE(fs::is_regular_file(shot)) << window.output;
  }
  fs::remove_all(prefix);
}

}  // namespace
}  // namespace kw::test
