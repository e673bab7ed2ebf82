/*
 * Turns a car's state into the control flags for the next step, so that it follows a sampled path
 * leg by leg. The constructor sorts the samples into legs, each with one travel direction; Step
 * then drives a leg, stops at its end, shifts, waits for the gear and drives the next. While
 * driving, the nearest sample feeds both the speed target, capped by the braking curve and the
 * gates, and the steering angle, which is reduced to left, right or neither. Progress is kept
 * between calls, so Step expects successive states of one car.
 */
#include "tools/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "content/levels/LevelLayout.h"

namespace kw::tools {

namespace {
using content::levels::kBrake;
using content::levels::kGas;
using content::levels::kLeft;
using content::levels::kRight;
using content::levels::kShift;

constexpr float kSpacing = 0.05f;
constexpr float kRadToDeg = 57.2957795f;

float MoveTowards(float a, float b, float d) { return std::fabs(b - a) <= d ? b : a + (b > a ? d : -d); }
}  // namespace

Autopilot::Autopilot(const Path& path, DriveGeometry geometry, AutopilotOptions options)
    : geo_(geometry), opt_(options) {
  std::vector<PathSample> raw = path.Sample(kSpacing);
  // Curvature of the segment each sample lies on, for the speed choice.
  std::vector<float> curv;
  {
    size_t seg = 0;
    float done = 0, acc = 0;
    const auto& segs = path.segments();
    for (size_t i = 0; i < raw.size(); ++i) {
      // Distance grows only inside a group. A first segment of 1 m keeps the sample at 1.00 and
      // leaves the one at 1.05 to the next segment; the 1e-3 absorbs rounding.
      if (i > 0 && raw[i].group == raw[i - 1].group) acc += kSpacing;
      while (seg + 1 < segs.size() && acc > done + segs[seg].length + 1e-3f) done += segs[seg++].length;
      curv.push_back(segs.empty() ? 0.0f : segs[seg].curvature);
    }
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    samples_.push_back({raw[i], curv[i]});
    int g = raw[i].group;
    // Needs group numbers that start at 0 and rise without gaps, with each group's samples
    // together; groupEnd_ is one past the last.
    if (g >= static_cast<int>(groupBegin_.size())) {
      groupBegin_.push_back(static_cast<int>(i));
      groupEnd_.push_back(static_cast<int>(i));
      groupDir_.push_back(path.GroupDirection(g));
    }
    groupEnd_[g] = static_cast<int>(i) + 1;
  }
  nearest_ = 0;
}

// The speed the gates allow at path position s: a stop before a gate that is not yet
// free for the whole passage; committed gates are driven through.
float Autopilot::GateLimit(const CarState& car, float s, float speedNow) {
  float limit = 1e9f;
  const int dir = groupDir_[group_];
  const float lead = dir > 0 ? geo_.frontExtent : geo_.rearExtent;
  const float trail = dir > 0 ? geo_.rearExtent : geo_.frontExtent;
  if (committed_.size() != gates.size()) committed_.assign(gates.size(), false);
  for (size_t i = 0; i < gates.size(); ++i) {
    const TimedGate& g = gates[i];
    if (g.group != group_ || committed_[i]) continue;
    // With a lead of 3.2 and a gate entered at 10, the car is committed once s passes 6.5. The
    // stop point below is 10 - 3.2 - 1.0 = 5.8, so a car waiting there stays uncommitted and is
    // judged afresh each step.
    if (s + lead > g.enter - 0.3f) {  // at the sweep already: stopping now would not help
      committed_[i] = true;
      continue;
    }
    // The passage, by a quick and a slow guess of the car's progress from here.
    float top = dir > 0 ? opt_.cruise : opt_.reverseSpeed;
    bool free = true;
    // The span checked runs from the slow guess's tail to the fast guess's nose, so it covers the
    // progress between them. For a cruise of 3.0 the two level off at 2.4 and 3.3 m/s.
    float sFast = s, sSlow = s, vFast = speedNow, vSlow = speedNow;
    const float dt = 0.04f;
    for (float t = car.time; sSlow - trail < g.exit + 0.5f && free && t < car.time + 30; t += dt) {
      vFast = std::min(vFast + 2.6f * dt, top + 0.3f);
      vSlow = std::min(vSlow + 0.9f * dt, std::max(top - 0.6f, 0.7f));
      sFast += vFast * dt;
      sSlow += vSlow * dt;
      free = !g.blocked(t, sSlow - trail - 0.4f, sFast + lead + 0.4f);
    }
    if (free) {
      committed_[i] = true;
      continue;
    }
    float d = g.enter - lead - 1.0f - s;
    limit = std::min(limit, d > 0.05f ? std::sqrt(2 * opt_.decel * d) : 0.0f);
  }
  return limit;
}

float Autopilot::SteerFor(const CarState& car, int group, int nearest) const {
  const int dir = groupDir_[group];
  const Sample& last = samples_[groupEnd_[group] - 1];
  const float speed = std::fabs(car.speed);
  const float ld = dir > 0 ? 1.8f + 0.6f * speed : 1.5f + 0.5f * speed;
  float target = samples_[nearest].p.s + ld;
  float tx, tz;
  if (target <= last.p.s) {
    int k = std::min(groupEnd_[group] - 1, nearest + static_cast<int>((target - samples_[nearest].p.s) / kSpacing));
    tx = samples_[k].p.pose.x;
    tz = samples_[k].p.pose.z;
  } else {
    // Past the end: along the end's tangent, the way the car travels.
    float over = target - last.p.s;
    float h = last.p.pose.heading;
    tx = last.p.pose.x + std::sin(h) * over * static_cast<float>(dir);
    tz = last.p.pose.z + std::cos(h) * over * static_cast<float>(dir);
  }
  float dx = tx - car.rearAxle.x, dz = tz - car.rearAxle.z;
  float h = car.rearAxle.heading;
  float lateral = dx * std::cos(h) - dz * std::sin(h);  // to the right
  float along = dx * std::sin(h) + dz * std::cos(h);
  float d2 = lateral * lateral + along * along;
  // Curvature of the circle that leaves the axle along its heading and meets the aim point. For
  // 0.5 m right and 3 m along, d2 is 9.25 and k 0.108; a 2.5 m wheelbase then gives about 15
  // degrees. The sign of along drops out, so an aim point behind works in reverse.
  float k = d2 > 1e-6f ? 2.0f * lateral / d2 : 0.0f;
  float deg = std::atan(k * geo_.wheelbase) * kRadToDeg;
  return std::clamp(deg, -geo_.maxSteerDegrees, geo_.maxSteerDegrees);
}

uint8_t Autopilot::SteerFlag(const CarState& car, float want) {
  const float rate = geo_.steerSpeed * opt_.stepSeconds;
  // The flags chosen last step still act once before these do.
  float next = MoveTowards(car.steerDegrees, static_cast<float>(pendingTarget_) * geo_.maxSteerDegrees, rate);
  int best = 0;
  float bestErr = 1e9f;
  // At 3 degrees a step, wheels about to stand at 9 with 10 wanted would go to 6 with no flag or
  // 12 with right, so right wins. No flag is tried first and a rival must be better by 1e-4, so it
  // wins ties.
  for (int t : {0, -1, 1}) {
    float a = MoveTowards(next, static_cast<float>(t) * geo_.maxSteerDegrees, rate);
    float e = std::fabs(a - want);
    if (e < bestErr - 1e-4f) {
      bestErr = e;
      best = t;
    }
  }
  pendingTarget_ = best;
  return best < 0 ? kLeft : (best > 0 ? kRight : 0);
}

uint8_t Autopilot::Step(const CarState& car) {
  if (samples_.empty()) return kBrake;
  const float still = 0.05f;
  if (phase_ == Phase::Done) return static_cast<uint8_t>(kBrake | SteerFlag(car, 0));

  const int dir = groupDir_[group_];
  if (phase_ == Phase::WaitGear) {
    uint8_t steer = SteerFlag(car, SteerFor(car, group_, groupBegin_[group_]));
    if (car.direction == dir && !car.changingGear) phase_ = Phase::Drive;
    else return static_cast<uint8_t>(kBrake | steer);
  }
  if (phase_ == Phase::Stopping) {
    bool lastGroup = group_ + 1 >= static_cast<int>(groupBegin_.size());
    // While it stops, the wheels turn to where the next leg begins.
    int g = lastGroup ? group_ : group_ + 1;
    uint8_t steer = SteerFlag(car, lastGroup ? 0.0f : SteerFor(car, g, groupBegin_[g]));
    // Two slow steps in a row are needed, so a single reading below 0.05 does not start a shift.
    stillSteps_ = std::fabs(car.speed) < still ? stillSteps_ + 1 : 0;
    if (stillSteps_ < 2) return static_cast<uint8_t>(kBrake | steer);
    if (lastGroup) {
      phase_ = Phase::Done;
      return static_cast<uint8_t>(kBrake | steer);
    }
    ++group_;
    nearest_ = groupBegin_[group_];
    phase_ = Phase::WaitGear;
    return static_cast<uint8_t>(kBrake | kShift | steer);
  }

  // Drive: where on the group's path the rear axle is.
  const int b = groupBegin_[group_], e = groupEnd_[group_];
  // Searching from half a metre behind to about four ahead keeps the match from jumping to a
  // distant stretch of the leg that passes close by.
  int lo = std::max(b, nearest_ - 10), hi = std::min(e, nearest_ + 80);
  float best = 1e18f;
  for (int i = lo; i < hi; ++i) {
    float dx = samples_[i].p.pose.x - car.rearAxle.x, dz = samples_[i].p.pose.z - car.rearAxle.z;
    float d = dx * dx + dz * dz;
    if (d < best) {
      best = d;
      nearest_ = i;
    }
  }
  error_ = std::sqrt(best);
  const Sample& last = samples_[e - 1];
  float h = last.p.pose.heading;
  float tx = std::sin(h) * static_cast<float>(dir), tz = std::cos(h) * static_cast<float>(dir);
  // Signed distance to the end along its tangent: it turns negative once the axle is past, where
  // path length stops at zero. With over 1 m of path left, the length alone counts, as the tangent
  // says little about a curved leg.
  float remaining = (last.p.pose.x - car.rearAxle.x) * tx + (last.p.pose.z - car.rearAxle.z) * tz;
  remaining = std::min(remaining, last.p.s - samples_[nearest_].p.s + 0.05f);
  if (last.p.s - samples_[nearest_].p.s > 1.0f) remaining = last.p.s - samples_[nearest_].p.s;

  float moving = car.speed * static_cast<float>(dir);  // > 0 the way the leg goes
  float cruise = dir < 0 ? opt_.reverseSpeed
                         : (std::fabs(samples_[nearest_].curvature) > 1e-4f ? opt_.arcSpeed : opt_.cruise);
  float target = std::min(cruise, remaining > 0.06f ? std::sqrt(2 * opt_.decel * (remaining - 0.06f)) : 0.0f);
  target = std::min(target, GateLimit(car, samples_[nearest_].p.s, std::max(moving, 0.0f)));
  uint8_t steer = SteerFlag(car, SteerFor(car, group_, nearest_));
  if (remaining < 0.06f) {
    phase_ = Phase::Stopping;
    stillSteps_ = 0;
    return static_cast<uint8_t>(kBrake | steer);
  }
  if (car.direction != dir && !car.changingGear) return static_cast<uint8_t>(kBrake | kShift | steer);
  // Around a target of 2.2, gas comes on below 2.08 and brake above 2.4; the car coasts between
  // them, which keeps the pedals from alternating.
  uint8_t pedal = 0;
  if (target < 0.02f) pedal = kBrake;
  // Short of the end but standing (engine braking stops a creeping car at once): creep on.
  else if (moving < target - 0.12f || moving < still) pedal = kGas;
  else if (moving > target + 0.2f) pedal = kBrake;
  return static_cast<uint8_t>(pedal | steer);
}

}  // namespace kw::tools
