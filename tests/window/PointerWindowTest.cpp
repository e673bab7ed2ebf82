// A person's pointer on the real desktop build: under Xvfb, xdotool moves the X pointer
// over a main-menu button and clicks it, and the game must change scene. Tests that press
// widgets below the input state cannot see a window whose clicks never arrive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Shell.h"
#include "window/WindowRun.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;



TEST(PointerWindowTest, ARealPointerClickOnTheMainMenuChangesTheScene) {
  if (!HaveXvfb() || !HaveTool("xdotool")) GTEST_SKIP() << "Xvfb and xdotool come with scripts/install-deps";
  fs::path dir = fs::temp_directory_path() / ("kw-pointer-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The main menu's play button ("StartGame") is centred 348 canvas units in from the
  // right edge and 110 above the middle of the 1920 x 1080 canvas: at 1280 x 720,
  // x = (1920 - 348) * 2/3 and y = 360 - 110 * 2/3.
  const std::string script = (dir / "click.sh").string();
  {
    std::ofstream s(script);
    // Waits on the game's own log, so a slow build (the sanitizers) clicks as late as
    // it must and no later: the first frame has been drawn, then the click, then the
    // next scene's line or 20 s.
    const std::string log = (dir / "kerbwise.log").string();
    s << "#!/bin/sh\n"
      << "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 "
      << KW_BINARY << " --scene MainMenu --seconds 60 --data-dir " << dir.string() << " &\n"
      << "game=$!\n"
      << "for i in $(seq 1 200); do grep -q 'Renderer:' " << log << " 2>/dev/null && break; sleep 0.1; done\n"
      << "sleep 0.3\n"
      << "xdotool mousemove 1048 287 click 1\n"
      << "for i in $(seq 1 200); do grep -q 'Scene levelSelect loaded.' " << log << " && break; sleep 0.1; done\n"
      << "kill $game\n"
      << "wait $game\n";
  }
  std::string out = Shell(UnderXvfb("", script, "sh")).output;
  fs::remove_all(dir);
  EXPECT_NE(out.find("Scene MainMenu loaded."), std::string::npos) << out;
  EXPECT_NE(out.find("Scene levelSelect loaded."), std::string::npos) << "the click did not reach the game:\n" << out;
}

}  // namespace
}  // namespace kw::test
