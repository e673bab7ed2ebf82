#pragma once
// How much the renderer draws per frame, as steps a player accepts: from the full
// picture (4x multisampling, the large soft shadow map) down to a lower internal
// resolution scaled up to the window, without multisampling or shadows. The player
// picks Auto (the default) or one fixed step: Low, Medium or High. On Auto the
// QualityGovernor watches the frame times and moves one step at a time; a step it left
// for being too slow is tried again only after a wait that doubles each time it fails
// again, so the picture never flickers between two steps.
#include <array>
#include <cstddef>
#include <string_view>

#include "engine/core/RunContext.h"

namespace kw::engine {

struct QualityStep {
  const char* name;
  float scale;       // internal resolution per side, scaled up to the window
  int samples;       // multisampling (0: none)
  int shadowMap;     // texels per side; 0: no shadows
  bool softShadows;  // the wide filter; else one 2 x 2 comparison
};

enum class QualityChoice { Auto = 0, Low = 1, Medium = 2, High = 3 };

// The player's choice lasts for one run (a new run starts on Auto until the menu says).
struct RenderQualityState;

class RenderQuality {
 public:
  // Best first.
  static constexpr std::array<QualityStep, 7> kSteps{{
      {"high", 1.0f, 4, 1536, true},
      {"between high and medium", 1.0f, 2, 1536, true},
      {"medium", 1.0f, 0, 1024, true},
      {"between medium and low", 0.85f, 0, 1024, false},
      {"low", 0.7f, 0, 1024, false},
      {"below low", 0.6f, 0, 768, false},
      {"lowest", 0.5f, 0, 0, false},
  }};
  static constexpr size_t kHigh = 0, kMedium = 2, kLow = 4;

  // The step a fixed choice draws at; Auto starts at High.
  static size_t StepOf(QualityChoice choice);
  // "Auto", "Low", "Medium", "High".
  static std::string_view Name(QualityChoice choice);
  // A stored value as a choice; false for anything else (a tampered store).
  static bool FromStored(int value, QualityChoice& out);
  // The choice the renderer follows for this run (the game sets it from the store);
  // Auto in a new run.
  static QualityChoice choice();
  static void SetChoice(QualityChoice c);
};

// Picks the step on Auto from the work time of each frame (input to the picture on
// screen, without any wait for a frame cap). Every kWindow frames (fewer, at least
// kShortWindow, when they add up to half a second) it compares their median with the
// frame budget: above kSlow of it one step down; a step up only when
// the step above is likely to fit (its estimated cost under kFits of the budget) or,
// where the display's refresh hides the headroom, once the step above's wait is over.
class QualityGovernor {
 public:
  static constexpr int kWindow = 30, kShortWindow = 8;
  static constexpr double kBudget = 1.0 / 60.0;
  static constexpr double kSlow = 1.1, kFits = 0.75;
  static constexpr double kDwell = 3.0;  // seconds at a step before any step up
  static constexpr double kFirstWait = 4.0, kLongestWait = 300.0;  // seconds
  static constexpr int kSettleFrames = 10;  // ignored after a scene load or a choice

  explicit QualityGovernor(QualityChoice choice = QualityChoice::Auto) { SetChoice(choice); }
  void SetChoice(QualityChoice choice);
  QualityChoice choice() const { return choice_; }
  // One frame's work time at time `now` (seconds, any steady origin). `refresh`: the
  // display's refresh interval when the swap waits for it (0: it does not); frames
  // that take just that long may have headroom they cannot show. True when the step
  // changed.
  bool AddFrame(double seconds, double now, double refresh = 0);
  // Drops the frames measured so far and ignores the next few (a scene load's hitches).
  void Settle();
  size_t step() const { return step_; }
  const QualityStep& current() const { return RenderQuality::kSteps[step_]; }
  // Relative cost of a step's frame: its pixels, samples and shadow taps.
  static double Cost(size_t step);

 private:
  QualityChoice choice_ = QualityChoice::Auto;
  size_t step_ = 0;
  std::array<double, kWindow> samples_{};
  int count_ = 0;
  double windowTime_ = 0;
  int settle_ = 0;
  double lastChange_ = -1e9;
  std::array<double, RenderQuality::kSteps.size()> blockedUntil_{};
  std::array<double, RenderQuality::kSteps.size()> wait_{};
};

}  // namespace kw::engine
