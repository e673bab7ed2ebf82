// The renderer as a player's machine runs it: the test drive drawn through an OpenGL ES
// 3.0 context (the phone's API) must look like the desktop picture, and its shadows
// must darken the ground beside the car and the cones, and only there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "window/WindowRun.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class RendererWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb)";
    dir_ = fs::temp_directory_path() / ("kw-renderer-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The test drive after the car has settled, with `flags`; the picture and the log.
  // Fixed frames, so every run draws the same moment however slow the build is.
  Picture Shot(const std::string& name, const std::string& flags, std::string& log) {
    fs::path png = dir_ / (name + ".png");
    ProcessRun r = Shell(UnderXvfb("", "--scene testdrive --screenshot " + png.string() +
                                           " --screenshot-at 1.5 --frame-time 0.0166667 --data-dir " + dir_.string() + " " + flags));
    log = r.output;
    Picture p;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(p.Load(png.string())) << "no PNG at " << png << "\n" << r.output;
    return p;
  }

  fs::path dir_;
};

// Pixels of the 3D view (below the HUD's top panels, above the controls) where `a`
// differs from `b` by more than `by` in any channel, split by which one is darker.
struct Difference {
  int darker = 0, brighter = 0;
};
Difference Compare(const Picture& a, const Picture& b, int by, int y0 = 110, int y1 = 520) {
  Difference d;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < a.w; ++x) {
      auto p = a.At(x, y), q = b.At(x, y);
      int sa = p[0] + p[1] + p[2], sb = q[0] + q[1] + q[2];
      bool differs = std::abs(p[0] - q[0]) > by || std::abs(p[1] - q[1]) > by || std::abs(p[2] - q[2]) > by;
      if (differs && sa < sb) ++d.darker;
      if (differs && sa > sb) ++d.brighter;
    }
  return d;
}

TEST_F(RendererWindowTest, OpenGlEsDrawsTheDesktopPictureWithItsShadows) {
  std::string esLog, desktopLog, plainLog;
  Picture es = Shot("es", "--gles", esLog);
  Picture desktop = Shot("desktop", "", desktopLog);
  Picture plain = Shot("plain", "--gles --no-shadows", plainLog);
  if (HasFatalFailure() || es.px.empty() || desktop.px.empty() || plain.px.empty()) return;
  EXPECT_NE(esLog.find("OpenGL ES 3.0 shaders"), std::string::npos) << esLog;
  EXPECT_NE(desktopLog.find("OpenGL 3.3 shaders"), std::string::npos) << desktopLog;
  EXPECT_NE(plainLog.find("shadows off"), std::string::npos) << plainLog;
  ASSERT_EQ(es.w, 1280);
  ASSERT_EQ(es.h, 720);

  // Sky above, asphalt below, the red car in the middle: a real picture, not a clear colour.
  auto sky = es.At(640, 150), ground = es.At(640, 650);
  EXPECT_GT(sky[2], 200) << "sky";
  EXPECT_LT(ground[0] + ground[1] + ground[2], 300) << "asphalt";
  auto car = es.At(640, 360);
  EXPECT_GT(car[0], 180);
  EXPECT_LT(car[1], 60);

  // The same shaders on both APIs: the pictures agree but for a few edge pixels.
  Difference apis = Compare(es, desktop, 40);
  EXPECT_LT(apis.darker + apis.brighter, 1280 * 410 / 100) << "ES and desktop pictures differ";

  // Shadows only take light away, and they take a visible amount of it: the car's
  // shadow and those of the cones, the ramp and the lamp posts.
  Difference shadows = Compare(es, plain, 12);
  EXPECT_GT(shadows.darker, 1500);
  EXPECT_LT(shadows.brighter, shadows.darker / 50 + 50);
}

}  // namespace
}  // namespace kw::test
