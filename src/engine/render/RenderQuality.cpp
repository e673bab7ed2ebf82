#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RunContext.h"

namespace kw::engine {

size_t RenderQuality::StepOf(QualityChoice choice) {
  switch (choice) {
    case QualityChoice::Low: return kLow;
    case QualityChoice::Medium: return kMedium;
    case QualityChoice::Auto:
    case QualityChoice::High: break;
  }
  return kHigh;
}

std::string_view RenderQuality::Name(QualityChoice choice) {
  switch (choice) {
    case QualityChoice::Low: return "Low";
    case QualityChoice::Medium: return "Medium";
    case QualityChoice::High: return "High";
    case QualityChoice::Auto: break;
  }
  return "Auto";
}

namespace {
// Per run, so a new session starts on Auto again.
struct ChosenQuality {
  QualityChoice choice = QualityChoice::Auto;
};
}  // namespace

QualityChoice RenderQuality::choice() { return PerRun<ChosenQuality>().choice; }

void RenderQuality::SetChoice(QualityChoice c) { PerRun<ChosenQuality>().choice = c; }

bool RenderQuality::FromStored(int value, QualityChoice& out) {
  if (value < 0 || value > 3) return false;
  out = static_cast<QualityChoice>(value);
  return true;
}

void QualityGovernor::SetChoice(QualityChoice choice) {
  choice_ = choice;
  step_ = RenderQuality::StepOf(choice);
  blockedUntil_.fill(0);
  wait_.fill(0);
  Settle();
}

void QualityGovernor::Settle() {
  count_ = 0;
  windowTime_ = 0;
  settle_ = kSettleFrames;
}

double QualityGovernor::Cost(size_t step) {
  // Measured on a software renderer: multisampling and the shadow map's filter are
  // the large costs beside the pixels themselves.
  const QualityStep& s = RenderQuality::kSteps[step];
  double samples = s.samples >= 4 ? 1.6 : s.samples >= 2 ? 1.3 : 1.0;
  double shadows = s.shadowMap == 0 ? 1.0 : s.softShadows ? 1.3 : 1.15;
  return 0.1 + 0.9 * s.scale * s.scale * samples * shadows;
}

bool QualityGovernor::AddFrame(double seconds, double now, double refresh) {
  if (choice_ != QualityChoice::Auto) return false;
  if (settle_ > 0) {
    --settle_;
    return false;
  }
  // A frame of a second or more is a hitch (a load, the window dragged), not load.
  if (!(seconds > 0) || seconds >= 1.0) return false;
  samples_[static_cast<size_t>(count_++)] = seconds;
  windowTime_ += seconds;
  // A window is kWindow frames, or fewer when they are slow enough to take half a second.
  if (count_ < kWindow && (count_ < kShortWindow || windowTime_ < 0.5)) return false;
  const auto end = samples_.begin() + count_;
  auto mid = samples_.begin() + count_ / 2;
  std::nth_element(samples_.begin(), mid, end);
  const double median = *mid;
  count_ = 0;
  windowTime_ = 0;
  const size_t cheapest = RenderQuality::kSteps.size() - 1;
  if (median > kBudget * kSlow && step_ < cheapest) {
    // Too slow: the step left waits before it is tried again, longer each time.
    double& wait = wait_[step_];
    wait = wait > 0 ? std::min(wait * 2, kLongestWait) : kFirstWait;
    blockedUntil_[step_] = now + wait;
    ++step_;
    lastChange_ = now;
    Settle();
    return true;
  }
  if (step_ == 0 || now < blockedUntil_[step_ - 1] || now - lastChange_ < kDwell) return false;
  const double estimate = median * Cost(step_ - 1) / Cost(step_);
  const bool refreshBound = refresh > 0 && std::fabs(median - refresh) < refresh * 0.08;
  if (estimate < kBudget * kFits || (refreshBound && median <= kBudget * kSlow)) {
    --step_;
    lastChange_ = now;
    Settle();
    return true;
  }
  return false;
}

}  // namespace kw::engine
