// Runs the real desktop build under Xvfb and looks at what it drew: a screenshot of the
// showcase scene probed at the places its widgets were put, and the start-up errors a
// player sees without a display or with an old OpenGL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Shell.h"
#include "window/WindowRun.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Canvas units (1920 x 1080, origin bottom left) at 1280 x 720: two thirds, y flipped.
  std::array<int, 3> AtCanvas(float cx, float cy) const {
    int x = static_cast<int>(cx * 2.0f / 3.0f), y = h - 1 - static_cast<int>(cy * 2.0f / 3.0f);
    const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Pixels in a canvas-unit rectangle that pass `pred`.
  template <class F>
  int Count(float x0, float y0, float x1, float y1, F pred) const {
    int n = 0;
    for (float y = y0; y < y1; y += 1.5f)
      for (float x = x0; x < x1; x += 1.5f) {
        auto c = AtCanvas(x, y);
        if (pred(c[0], c[1], c[2])) ++n;
      }
    return n;
  }
};

bool Near(std::array<int, 3> c, int r, int g, int b, int tol = 14) {
  return std::abs(c[0] - r) <= tol && std::abs(c[1] - g) <= tol && std::abs(c[2] - b) <= tol;
}

TEST(ShowcaseWindowTest, ScreenshotShowsTheSceneAndItsWidgetsWhereTheyWerePlaced) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb)";
  fs::path dir = fs::temp_directory_path() / ("kw-window-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path shot = dir / "showcase.png";
  ProcessRun r = Shell(UnderXvfb("", "--scene showcase --screenshot " + shot.string() + " --screenshot-at 0.3 --data-dir " +
                                  dir.string()));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Png png;
  int comp = 0;
  unsigned char* data = stbi_load(shot.c_str(), &png.w, &png.h, &comp, 3);
  ASSERT_NE(data, nullptr) << "no PNG at " << shot;
  png.px.assign(data, data + static_cast<size_t>(png.w) * png.h * 3);
  stbi_image_free(data);
  fs::remove_all(dir);
  ASSERT_EQ(png.w, 1280);
  ASSERT_EQ(png.h, 720);

  // Not blank: the sky at the top, the lot below, many colours in between.
  EXPECT_GT(png.Count(0, 0, 1920, 1080, [](int, int, int) { return true; }), 1000);
  EXPECT_TRUE(Near(png.AtCanvas(1300, 800), 140, 189, 235, 30)) << "sky";

  // Buttons: the interactable one in its own green, the other dimmed by its tint.
  auto play = png.AtCanvas(140, 330), locked = png.AtCanvas(140, 190);
  EXPECT_TRUE(Near(play, 33, 158, 82)) << play[0] << "," << play[1] << "," << play[2];
  EXPECT_LT(locked[1], play[1] - 30);
  EXPECT_GT(locked[1], locked[0]);
  // Their captions: white pixels inside the button.
  EXPECT_GT(png.Count(180, 300, 340, 360, [](int r_, int g, int b) { return r_ > 230 && g > 230 && b > 230; }), 30);

  // Toggle on: its checkmark over the white box.
  EXPECT_TRUE(Near(png.AtCanvas(540, 330), 25, 115, 230));
  EXPECT_TRUE(Near(png.AtCanvas(508, 300), 242, 242, 242));

  // Fill bar at 60 %: orange at 30 %, the dark back at 80 %.
  EXPECT_TRUE(Near(png.AtCanvas(1628, 900), 255, 140, 25, 20));
  EXPECT_LT(png.AtCanvas(1808, 900)[0], 80);

  // Rear mirror: its frame is dark, the picture inside shows the mirror camera's sky.
  EXPECT_LT(png.AtCanvas(960 - 272, 960)[0], 40);
  EXPECT_TRUE(Near(png.AtCanvas(760, 1030), 140, 189, 235, 30));

  // The title text and the red car in the 3D view.
  EXPECT_GT(png.Count(40, 900, 520, 980, [](int r_, int g, int b) { return r_ > 230 && g > 230 && b > 230; }), 300);
  EXPECT_GT(png.Count(700, 300, 1300, 700, [](int r_, int g, int b) { return r_ > 140 && g < 60 && b < 60; }), 500);
}

// A script without --headless runs in the window: its screenshots show the frames it
// ran, and its expectations decide the exit code as headless.
TEST(ShowcaseWindowTest, AScriptRunsInTheWindowAndPhotographsIt) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb)";
  fs::path dir = fs::temp_directory_path() / ("kw-window-script-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path first = dir / "a.png", second = dir / "b.png";
  std::ofstream(dir / "shots.kws") << "scene showcase\nwait 0.3\nscreenshot " << first.string()
                                   << "\nkey Up 0.2\nscreenshot " << second.string() << "\nexpect-scene showcase\n";
  ProcessRun r = Shell(UnderXvfb("", "--size 800x480 --script " + (dir / "shots.kws").string() + " --data-dir " +
                                         dir.string()));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const fs::path& shot : {first, second}) {
    Picture pic;
    ASSERT_TRUE(pic.Load(shot.string())) << "no PNG at " << shot << "\n" << r.output;
    EXPECT_EQ(pic.w, 800);
    EXPECT_EQ(pic.h, 480);
    EXPECT_TRUE(Near(pic.At(520, 80), 140, 189, 235, 30)) << "sky";
  }

  std::ofstream(dir / "fails.kws") << "scene showcase\nexpect-scene mainmenu\n";
  ProcessRun failed = Shell(UnderXvfb("", "--script " + (dir / "fails.kws").string() + " --data-dir " + dir.string()));
  EXPECT_EQ(failed.exitCode, 1) << failed.output;
  EXPECT_NE(failed.output.find("expectation failed"), std::string::npos) << failed.output;
  fs::remove_all(dir);
}

TEST(ShowcaseWindowTest, StartUpErrorsNameTheProblemAndExitWithOne) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb)";
  ProcessRun noDisplay = Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + kChildEnv + KW_BINARY +
                        " --data-dir " + ProcessTempPath("kw-window-nodisplay").string());
  EXPECT_EQ(noDisplay.exitCode, 1) << noDisplay.output;
  EXPECT_NE(noDisplay.output.find("--headless"), std::string::npos) << noDisplay.output;

  ProcessRun oldGl = Shell(UnderXvfb("MESA_GL_VERSION_OVERRIDE=3.0", "--data-dir " +
                                                                   ProcessTempPath("kw-window-oldgl").string()));
  EXPECT_EQ(oldGl.exitCode, 1) << oldGl.output;
  EXPECT_NE(oldGl.output.find("OpenGL 3.0"), std::string::npos) << oldGl.output;
  EXPECT_NE(oldGl.output.find("3.3"), std::string::npos) << oldGl.output;
  fs::remove_all(ProcessTempPath("kw-window-nodisplay"));
  fs::remove_all(ProcessTempPath("kw-window-oldgl"));
}

}  // namespace
}  // namespace kw::test
