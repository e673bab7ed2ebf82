// Adaptive picture quality: where the governor steps to under steady, changing and
// borderline frame times, that it never flickers, and the stored choice.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderQuality.h"

namespace kw::test {
namespace {

using namespace engine;

// Feeds `seconds` of frames of `work` seconds each from time `t` on; returns the
// steps taken (one entry per change).
struct Frames {
  QualityGovernor g;
  double t = 0;
  std::vector<size_t> changes;
  void Add(double seconds, double work, double refresh = 0) {
    for (double end = t + seconds; t < end; t += work)
      if (g.AddFrame(work, t, refresh)) changes.push_back(g.step());
  }
};

constexpr size_t kLowest = RenderQuality::kSteps.size() - 1;

TEST(RenderQualityTest, AutoStepsDownUntilTheFrameFitsAndStaysThere) {
  // A frame whose cost follows the step (a pixel-bound software renderer): 60 ms at
  // High, so only the cheapest steps fit into 16.7 ms.
  Frames r;
  for (int i = 0; i < 4000 && r.t < 120; ++i) {
    double work = 0.060 * QualityGovernor::Cost(r.g.step()) / QualityGovernor::Cost(0);
    r.Add(0.5, work);
  }
  const double atEnd = 0.060 * QualityGovernor::Cost(r.g.step()) / QualityGovernor::Cost(0);
  EXPECT_LE(atEnd, QualityGovernor::kBudget * QualityGovernor::kSlow);
  EXPECT_GT(r.g.step(), RenderQuality::kHigh);
  // Down one step at a time, then at most a few tries of the step above, each after a
  // longer wait: over two minutes, no back and forth every few seconds.
  ASSERT_FALSE(r.changes.empty());
  for (size_t i = 1; i < r.changes.size(); ++i)
    EXPECT_EQ(std::max(r.changes[i], r.changes[i - 1]) - std::min(r.changes[i], r.changes[i - 1]), 1u);
  EXPECT_LE(r.changes.size(), r.changes.front() + 12u);
}

TEST(RenderQualityTest, StepsFollowTheLoad) {
  struct Case {
    const char* what;
    double work;        // seconds a frame, whatever the step
    double refresh;     // the display's refresh when the swap waits for it
    size_t expected;
  } cases[] = {
      {"a fast machine stays at High", 0.004, 0, RenderQuality::kHigh},
      {"vsync at 60 Hz with headroom stays at High", 1.0 / 60, 1.0 / 60, RenderQuality::kHigh},
      {"hopelessly slow ends at the lowest step", 0.080, 0, kLowest},
      {"a third of a second a frame gets there too", 0.340, 0, kLowest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames r;
    r.Add(60, c.work, c.refresh);
    EXPECT_EQ(r.g.step(), c.expected);
  }
}

TEST(RenderQualityTest, ABriefLoadIsLeftBehindAndHighComesBack) {
  Frames r;
  r.Add(10, 0.005);
  r.Add(3, 0.040);  // another program takes the machine for a while
  EXPECT_GT(r.g.step(), RenderQuality::kHigh);
  r.Add(60, 0.005);
  EXPECT_EQ(r.g.step(), RenderQuality::kHigh);
  // Under vsync a fast frame only shows as the refresh: the step above is tried again.
  Frames v;
  v.Add(3, 0.040, 1.0 / 60);
  ASSERT_GT(v.g.step(), RenderQuality::kHigh);
  v.Add(120, 1.0 / 60, 1.0 / 60);
  EXPECT_EQ(v.g.step(), RenderQuality::kHigh);
}

TEST(RenderQualityTest, HitchesAndSceneLoadsDoNotMoveIt) {
  Frames r;
  for (int i = 0; i < 20; ++i) {
    r.Add(1, 0.005);
    EXPECT_FALSE(r.g.AddFrame(1.5, r.t));  // a load: one long frame
    r.g.Settle();
    r.Add(0.1, 0.030);                 // and a few slow ones after it
  }
  EXPECT_TRUE(r.changes.empty());
}

TEST(RenderQualityTest, AFixedChoiceNeverMoves) {
  struct Case {
    QualityChoice choice;
    size_t step;
  } cases[] = {{QualityChoice::High, RenderQuality::kHigh},
               {QualityChoice::Medium, RenderQuality::kMedium},
               {QualityChoice::Low, RenderQuality::kLow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    Frames r;
    r.g.SetChoice(c.choice);
    r.Add(20, 0.080);
    r.Add(20, 0.002);
    EXPECT_EQ(r.g.step(), c.step);
    EXPECT_TRUE(r.changes.empty());
  }
}

TEST(RenderQualityTest, StoredValues) {
  struct Case {
    int stored;
    bool valid;
    QualityChoice choice;
  } cases[] = {{0, true, QualityChoice::Auto},  {1, true, QualityChoice::Low},  {2, true, QualityChoice::Medium},
               {3, true, QualityChoice::High},  {4, false, QualityChoice::Auto}, {-1, false, QualityChoice::Auto}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    QualityChoice out = QualityChoice::Auto;
    EXPECT_EQ(RenderQuality::FromStored(c.stored, out), c.valid);
    if (c.valid) { EXPECT_EQ(out, c.choice); }
  }
  // Every step draws something a player accepts: at least half the resolution, and
  // multisampling only at full scale.
  for (const QualityStep& s : RenderQuality::kSteps) {
    EXPECT_GE(s.scale, 0.5f) << s.name;
    if (s.samples > 1) { EXPECT_EQ(s.scale, 1.0f) << s.name; }
  }
}

}  // namespace
}  // namespace kw::test
