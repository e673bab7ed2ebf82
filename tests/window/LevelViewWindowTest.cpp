// Level 2 in a real window, driven by the keyboard from a script: the pictures of the
// chase, high chase and top-down views show the red starter car as a small part of the
// picture and the cones ahead; the chase views the bay's amber (its outline and sign)
// out of the HUD's way, so no cue to the finish shows; the top-down view, reversing
// too, the car big enough to read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/state/LevelScenes.h"
#include "support/RoofedLevel.h"
#include "window/WindowRun.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

struct Shares {
  float car = 0, cones = 0, bay = 0;  // of the picture's pixels
};

Shares Measure(const Picture& p) {
  long car = 0, cones = 0, bay = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      auto [r, g, b] = p.At(x, y);
      if (r > 170 && g < 110 && b < 110 && std::abs(g - b) < 25) ++car;  // the hatchback's red paint, lit or not
      else if (r > 190 && g > 70 && g < 150 && b < 70) ++cones;           // traffic orange
      // The bay's amber, ahead and to the left where level 2's bay lies: clear of the
      // steering wheel's mark and the hit count, of the same hue.
      else if (r > 200 && g > 160 && g < 235 && b < 90 && y < p.h * 0.6 && x < p.w * 0.6) ++bay;
    }
  float n = static_cast<float>(p.w) * static_cast<float>(p.h);
  return {car / n, cones / n, bay / n};
}

TEST(LevelViewWindowTest, EachViewShowsTheRoadAheadAndTheCarSmall) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb)";
  fs::path dir = fs::temp_directory_path() / ("kw-window-views-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const char* views[] = {"chase", "high", "top", "top-reversing"};
  {
    std::ofstream script(dir / "views.kws");
    script << "pref set level int 1\npref set car int 0\npref set CameraView int 0\npref set KeysHint int 1\n"
              "scene 1\nwait 0.5\nkey Up 1.2\nkey Space 1.0\n";
    for (int i = 0; i < 4; ++i) {
      if (i == 1 || i == 2) script << "key C 0.05\nwait 1.5\n";
      if (i == 3) script << "key Down 2.5\n";
      script << "screenshot " << (dir / (std::string(views[i]) + ".png")).string() << "\n";
      // The top-down view stays low enough to read the car: the bay, 20 m on, is
      // pointed to there.
      if (i < 2) script << "expect-inactive MainCanvass/FinishCue\n";
    }
    script << "pref expect CameraView 2\n";
  }
  ProcessRun r = Shell(UnderXvfb("", "--size 1280x720 --frame-time 0.0166667 --script " + (dir / "views.kws").string() +
                                         " --data-dir " + dir.string()));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(views[i]);
    Picture pic;
    ASSERT_TRUE(pic.Load((dir / (std::string(views[i]) + ".png")).string()));
    Shares s = Measure(pic);
    // From above, reversing too, the car is seen whole and big enough to judge half a
    // metre by (nothing lies over it), with the cones beside it.
    const bool top = i >= 2;
    EXPECT_GT(s.car, 0.003f) << "no car in the picture, or too small to read";
    EXPECT_LT(s.car, 0.25f) << "the car covers the road";
    EXPECT_GT(s.cones, top ? 0.0001f : 0.0005f) << "no cones ahead in sight";
    if (!top) { EXPECT_GT(s.bay, 0.00003f) << "the bay is not in sight"; }
  }
  fs::remove_all(dir);
}

// Under a tunnel's roof the car still shows in every view: the roof between the camera
// and the car is drawn see-through.
TEST(LevelViewWindowTest, UnderARoofTheCarShowsInEachView) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb)";
  const RoofedLevel roofed = FirstRoofedLevel();
  ASSERT_GE(roofed.index, 0) << "no level runs under a roof";
  fs::path dir = fs::temp_directory_path() / ("kw-window-roof-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const char* views[] = {"chase", "high", "top"};
  {
    std::ofstream script(dir / "roof.kws");
    script << "pref set level int " << roofed.index << "\npref set car int 0\npref set CameraView int 0\n"
           << "pref set KeysHint int 1\nscene " << game::LevelSceneName(roofed.index) << "\nwait 0.5\nplace finish "
           << roofed.metresToFinish << "\nwait 1.0\n";
    for (int i = 0; i < 3; ++i) {
      if (i > 0) script << "key C 0.05\nwait 1.5\n";
      script << "screenshot " << (dir / (std::string(views[i]) + ".png")).string() << "\n";
    }
  }
  ProcessRun r = Shell(UnderXvfb("", "--size 1280x720 --frame-time 0.0166667 --script " + (dir / "roof.kws").string() +
                                         " --data-dir " + dir.string()));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(views[i]);
    Picture pic;
    ASSERT_TRUE(pic.Load((dir / (std::string(views[i]) + ".png")).string()));
    // The hatchback's red in the tunnel's shade (and through the see-through roof).
    long red = 0;
    for (int y = 0; y < pic.h; ++y)
      for (int x = 0; x < pic.w; ++x) {
        auto [cr, cg, cb] = pic.At(x, y);
        if (cr > 60 && cr > 2 * cg + 10 && cr > 2 * cb + 10) ++red;
      }
    EXPECT_GT(static_cast<float>(red) / static_cast<float>(pic.w * pic.h), i == 2 ? 0.001f : 0.003f)
        << "the roof hides the car (" << red << " red pixels)";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kw::test
