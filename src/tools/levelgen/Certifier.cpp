#include "tools/levelgen/Certifier.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "tools/autopilot/DriveWorld.h"
#include "tools/autopilot/Vehicles.h"

namespace kw::tools {

namespace lv = content::levels;

namespace {
constexpr int kAttempts = 12;

float MetresApart(engine::Vector3 a, engine::Vector3 b) { return engine::Vector3::Distance(a, b) * lv::kLayoutScale; }
}  // namespace

std::string LayoutFault(const lv::LevelLayout& l, const std::string& finishKind) {
  float apart = MetresApart(l.spawn.pos, l.finish.pose.pos);
  if (apart < kMinFinishDistance) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "the finish lies %.1f m from the spawn (at least %.0f m)", apart, kMinFinishDistance);
    return buf;
  }
  bool parallel = finishKind == "parallel";
  if (!parallel && finishKind != "bay" && finishKind != "brake" && finishKind != "reverse-bay") return {};
  // Around the finish: the cars either side of a bay stand within 8 m of it, those of a
  // parallel gap (the car ahead beyond where the S begins) within 22 m.
  const float reach = parallel ? 22.0f : 8.0f;
  int cars = 0, walls = 0;
  for (const lv::Obstacle& o : l.obstacles) {
    if (MetresApart(o.pose.pos, l.finish.pose.pos) > reach) continue;
    if (o.kind == lv::ObstacleKind::Car) ++cars;
    if (o.kind == lv::ObstacleKind::Wall) ++walls;
  }
  const int wantCars = parallel ? 4 : 2, wantWalls = parallel ? 6 : 1;
  if (cars < wantCars || walls < wantWalls) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "the %s finish has %d of its %d parked cars and %d of its %d markings", finishKind.c_str(),
                  cars, wantCars, walls, wantWalls);
    return buf;
  }
  return {};
}

std::string PaceFault(float pathMetres, float proofSeconds) {
  if (proofSeconds > 0 && pathMetres / proofSeconds <= kSanePace) return {};
  char buf[128];
  std::snprintf(buf, sizeof buf, "a proof drive covers the %.0f m course in %.1f s (faster than %.0f m/s)", pathMetres,
                proofSeconds, kSanePace);
  return buf;
}

Certified CertifyPlan(LevelPlan plan) {
  static DriveWorld world;
  Certified c;
  const int largest = LargestVehicle();
  {
    // What is certified is what the files keep, the course included.
    plan.layout = lv::Quantized(plan.layout);
    std::string error;
    std::optional<Path> course = PathOfCourse(plan.layout.course, error);
    if (!course) {
      c.why = "course: " + error;
      return c;
    }
    plan.path = *course;
    std::string finishKind = plan.kind.substr(plan.kind.rfind('+') + 1);
    if (std::string fault = LayoutFault(plan.layout, finishKind); !fault.empty()) {
      c.why = fault;
      return c;
    }
    bool ok = true;
    std::vector<uint8_t> proof0, proofL;
    float worst = 0;
    int certified = 0;
    for (int v = 0; v < VehicleCountForLevels() && ok; ++v) {
      DriveResult r = world.Autodrive(plan.layout, v, plan.path, plan.gates);
      worst = std::max(worst, r.maxError);
      if (!r.finished) {
        ok = false;
        char buf[160];
        std::snprintf(buf, sizeof buf, "vehicle %d: %s (hits %d%s, %.1f s)", v,
                      r.reachedFinish ? "hit on the way" : "did not reach the finish", r.hits,
                      r.failZone ? ", fail zone" : "", r.seconds());
        c.why = buf;
        break;
      }
      ++certified;
      if (v == 0) proof0 = r.inputs;
      if (v == largest) proofL = r.inputs;
      if (v != 0 && v != largest) continue;
      for (StartShift s : {StartShift{0.05f, 1.0f}, StartShift{-0.05f, -1.0f}}) {
        DriveResult rs = world.Autodrive(plan.layout, v, plan.path, plan.gates, s);
        if (!rs.finished) {
          ok = false;
          char buf[160];
          std::snprintf(buf, sizeof buf, "vehicle %d from a shifted start: hits %d%s", v, rs.hits,
                        rs.reachedFinish ? "" : ", no finish");
          c.why = buf;
          break;
        }
      }
    }
    // As a person drives: every vehicle, from starts shifted either way, reacting late.
    for (int v = 0; v < VehicleCountForLevels() && ok; ++v)
      for (StartShift s : {StartShift{kHumanShift.sideways, kHumanShift.degrees},
                           StartShift{-kHumanShift.sideways, -kHumanShift.degrees}}) {
        DriveResult rs = world.Autodrive(plan.layout, v, plan.path, plan.gates, s, 120, {kHumanLag});
        if (rs.finished) continue;
        ok = false;
        char buf[160];
        std::snprintf(buf, sizeof buf, "vehicle %d, driven late from a start shifted %.0f cm %.0f degrees: hits %d%s", v,
                      s.sideways * 100, s.degrees, rs.hits, rs.reachedFinish ? "" : ", no finish");
        c.why = buf;
        break;
      }
    if (!ok) return c;
    // The margin: the further rungs that vehicle 0 and the largest vehicle still take.
    c.margin = 0;
    for (int rung = 1; rung < kMarginRungs && c.margin == rung - 1; ++rung) {
      Rung m = MarginRung(rung);
      bool all = true;
      for (int v : {0, largest})
        for (float side : {1.0f, -1.0f})
          if (all) all = world.Autodrive(plan.layout, v, plan.path, plan.gates, {side * m.shift.sideways, side * m.shift.degrees},
                                         120, {m.lag}).finished;
      if (all) c.margin = rung;
    }
    // The recorded inputs must finish the level on their own.
    for (auto [v, inputs] : {std::pair{0, &proof0}, std::pair{largest, &proofL}}) {
      DriveResult r = world.Replay(plan.layout, v, *inputs);
      if (!r.finished) {
        ok = false;
        c.why = "a proof drive does not replay";
      }
    }
    for (const auto* inputs : {&proof0, &proofL})
      if (std::string fault = PaceFault(plan.path.Length(), static_cast<float>(inputs->size()) * 0.02f); ok && !fault.empty()) {
        ok = false;
        c.why = fault;
      }
    if (!ok) return c;
    plan.layout.proofDrives = {{0, lv::EncodeInputs(proof0)}, {largest, lv::EncodeInputs(proofL)}};
    c.ok = true;
    c.plan = std::move(plan);
    c.vehicles = certified;
    c.proofSeconds = static_cast<float>(proof0.size()) * 0.02f;
    c.worstError = worst;
    return c;
  }
}

Certified CertifyLevel(int index, uint32_t seed) {
  Certified c;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    LevelPlan plan = BuildLevel(index, seed, attempt);
    if (!plan.valid) {
      c.why = plan.why;
      continue;
    }
    c = CertifyPlan(std::move(plan));
    c.attempt = attempt;
    if (c.ok) return c;
  }
  return c;
}

Rung MarginRung(int rung) {
  float k = static_cast<float>(rung);
  return {{kHumanShift.sideways * (1 + k), kHumanShift.degrees + 2 * k}, kHumanLag + 0.1f * k};
}

std::string CertificationHeader() {
  return "index\tkind\tclearance_m\tmanoeuvres\tlength_m\tproof_s\thits\tvehicles\tattempt\tmargin_cm\tmargin_deg\t"
         "margin_lag_s";
}

std::string CertificationLine(const Certified& c) {
  char buf[512];
  Rung m = MarginRung(c.margin);
  std::snprintf(buf, sizeof buf, "%d\t%s\t%.2f\t%d\t%.1f\t%.1f\t%d\t%d\t%d\t%.0f\t%.0f\t%.1f", c.plan.layout.index,
                c.plan.kind.c_str(), c.plan.clearance, c.plan.manoeuvres, c.plan.path.Length(), c.proofSeconds,
                HitAllowance(c.plan.layout.index), c.vehicles, c.attempt, m.shift.sideways * 100, m.shift.degrees, m.lag);
  return buf;
}

}  // namespace kw::tools
