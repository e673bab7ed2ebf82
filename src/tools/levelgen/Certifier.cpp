#include "tools/levelgen/Certifier.h"

#include <algorithm>
#include <cstdio>

#include "tools/autopilot/DriveWorld.h"
#include "tools/autopilot/Vehicles.h"

namespace kw::tools {

namespace lv = content::levels;

namespace {
constexpr int kAttempts = 8;
}

Certified CertifyLevel(int index, uint32_t seed) {
  static DriveWorld world;
  Certified c;
  const int largest = LargestVehicle();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    LevelPlan plan = BuildLevel(index, seed, attempt);
    if (!plan.valid) {
      c.why = plan.why;
      continue;
    }
    // What is certified is what the files keep.
    plan.layout = lv::Quantized(plan.layout);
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
    if (!ok) continue;
    // The recorded inputs must finish the level on their own.
    for (auto [v, inputs] : {std::pair{0, &proof0}, std::pair{largest, &proofL}}) {
      DriveResult r = world.Replay(plan.layout, v, *inputs);
      if (!r.finished) {
        ok = false;
        c.why = "a proof drive does not replay";
      }
    }
    if (!ok) continue;
    plan.layout.proofDrives = {{0, lv::EncodeInputs(proof0)}, {largest, lv::EncodeInputs(proofL)}};
    c.ok = true;
    c.plan = std::move(plan);
    c.attempt = attempt;
    c.vehicles = certified;
    c.proofSeconds = static_cast<float>(proof0.size()) * 0.02f;
    c.worstError = worst;
    return c;
  }
  return c;
}

std::string CertificationHeader() {
  return "index\tkind\tclearance_m\tmanoeuvres\tlength_m\tproof_s\thits\tvehicles\tattempt";
}

std::string CertificationLine(const Certified& c) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%d\t%s\t%.2f\t%d\t%.1f\t%.1f\t%d\t%d\t%d", c.plan.layout.index, c.plan.kind.c_str(),
                c.plan.clearance, c.plan.manoeuvres, c.plan.path.Length(), c.proofSeconds,
                HitAllowance(c.plan.layout.index), c.vehicles, c.attempt);
  return buf;
}

}  // namespace kw::tools
