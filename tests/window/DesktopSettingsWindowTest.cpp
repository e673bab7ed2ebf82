// The window as a desktop sees it: its class and icon are the desktop entry's (a dock
// matches them), and it opens again at the size it was left at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "window/WindowRun.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;


TEST(DesktopSettingsWindowTest, TheWindowCarriesTheEntrysClassAndIconAndKeepsItsSize) {
  if (!HaveXvfb() || !HaveTool("xdotool") || !HaveTool("xprop")) GTEST_SKIP() << "Xvfb, xdotool and xprop come with scripts/install-deps";
  fs::path dir = fs::temp_directory_path() / ("kw-desktop-settings-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string log = (dir / "kerbwise.log").string();
  const std::string probe = (dir / "probe.sh").string();
  {
    std::ofstream s(probe);
    s << "#!/bin/sh\n"
      << kChildEnv << "LIBGL_ALWAYS_SOFTWARE=1 " << KW_BINARY << " --scene showcase --size 900x500 --seconds 60 --data-dir "
      << dir.string() << " &\n"
      << "game=$!\n"
      << "for i in $(seq 1 200); do grep -q 'Renderer:' " << log << " 2>/dev/null && break; sleep 0.1; done\n"
      << "w=$(xdotool search --class example.kerbwise.Kerbwise | head -1)\n"
      // The icon comes once the first picture is up.
      << "for i in $(seq 1 200); do xprop -id \"$w\" _NET_WM_ICON | grep -q Icon && break; sleep 0.1; done\n"
      << "xprop -id \"$w\" WM_CLASS; xprop -id \"$w\" _NET_WM_ICON | head -1\n"
      << "kill $game; wait $game\n";
  }
  std::string out = Shell(UnderXvfb("", probe, "sh")).output;
  EXPECT_NE(out.find("WM_CLASS(STRING) = \"example.kerbwise.Kerbwise\", \"example.kerbwise.Kerbwise\""), std::string::npos)
      << out;
  EXPECT_NE(out.find("Icon (64 x 64)"), std::string::npos) << out;

  // Closed at 900 x 500 (the SIGTERM above ends the run as closing the window does), it
  // opens at 900 x 500 without --size.
  std::ifstream settings(dir / "settings.conf");
  std::stringstream text;
  text << settings.rdbuf();
  EXPECT_NE(text.str().find("window.width = 900"), std::string::npos) << text.str();
  const fs::path shot = dir / "again.png";
  ProcessRun again = Shell(UnderXvfb("", "--scene showcase --screenshot " + shot.string() +
                                             " --screenshot-at 0.2 --data-dir " + dir.string()));
  EXPECT_EQ(again.exitCode, 0) << again.output;
  Picture pic;
  ASSERT_TRUE(pic.Load(shot.string())) << again.output;
  EXPECT_EQ(pic.w, 900);
  EXPECT_EQ(pic.h, 500);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kw::test
