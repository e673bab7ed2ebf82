/*
 * Decides whether a generated level can be driven, and gives a reason as text when it cannot; an
 * empty text means no fault. CertifyLevel asks for a new plan per attempt and hands each valid one
 * to CertifyPlan, which rounds the layout, takes the path from its course line, and checks the
 * geometry before it spends time on simulated drives. Those drives yield the recorded inputs that
 * are replayed, timed and finally stored in the layout. The shortcut search and the clearance
 * figures share one list of standing rectangles, in metres, while layouts keep their own unit, so
 * lengths go through kLayoutScale first.
 */
#include "tools/levelgen/Certifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <queue>

#include "tools/autopilot/DriveWorld.h"
#include "tools/autopilot/Vehicles.h"
#include "tools/levelgen/Envelope.h"

namespace kw::tools {

namespace lv = content::levels;

namespace {
// Plans tried for one level before CertifyLevel gives up and returns the last failure.
constexpr int kAttempts = 12;

float MetresApart(engine::Vector3 a, engine::Vector3 b) { return engine::Vector3::Distance(a, b) * lv::kLayoutScale; }
}  // namespace

// Checks the distance first, then counts the cars and walls near the finish; the first check that
// fails supplies the text.
std::string LayoutFault(const lv::LevelLayout& l, const std::string& finishKind) {
  float apart = MetresApart(l.spawn.pos, l.finish.pose.pos);
  if (apart < kMinFinishDistance) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "the finish lies %.1f m from the spawn (at least %.0f m)", apart, kMinFinishDistance);
    return buf;
  }
  bool parallel = finishKind == "parallel";
  // Other kinds of finish have no set of cars and markings to count, so the distance alone
  // decides.
  if (!parallel && finishKind != "bay" && finishKind != "brake" && finishKind != "reverse-bay") return {};
  // Around the finish: the cars either side of a bay stand within 8 m of it, those of a
  // parallel gap (the car ahead beyond where the S begins) within 22 m.
  const float reach = parallel ? 22.0f : 8.0f;
  int cars = 0, walls = 0;
  for (const lv::Obstacle& o : l.obstacles) {
    // Measured between the two positions, not between edges: a long wall counts by where its pose
    // lies.
    if (MetresApart(o.pose.pos, l.finish.pose.pos) > reach) continue;
    if (o.kind == lv::ObstacleKind::Car) ++cars;
    if (o.kind == lv::ObstacleKind::Wall) ++walls;
  }
  const int wantCars = parallel ? 4 : 2, wantWalls = parallel ? 6 : 1;
  // Extra pieces do no harm, but both counts must be met: a parallel finish with 4 cars and 5
  // walls is refused.
  if (cars < wantCars || walls < wantWalls) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "the %s finish has %d of its %d parked cars and %d of its %d markings", finishKind.c_str(),
                  cars, wantCars, walls, wantWalls);
    return buf;
  }
  return {};
}

std::string PaceFault(float pathMetres, float proofSeconds) {
  // The test for zero also guards the division, so a drive without any time is a fault. 60 m in 15
  // s is just 4 m/s and passes; in 14 s it is about 4.3 m/s and does not.
  if (proofSeconds > 0 && pathMetres / proofSeconds <= kSanePace) return {};
  char buf[128];
  std::snprintf(buf, sizeof buf, "a proof drive covers the %.0f m course in %.1f s (faster than %.0f m/s)", pathMetres,
                proofSeconds, kSanePace);
  return buf;
}

namespace {

// The ground as cells: blocked where a disc of the given radius would touch an obstacle.
struct Grid {
  static constexpr float kCell = 0.25f;
  int n = 0;
  float origin = 0;  // world x and z of cell 0's corner
  std::vector<uint8_t> blocked, corridor;
  // Rounds down, so positions left of the origin give negative cells; callers must clamp or clip.
  // With the origin at -10, -9.6 falls in cell 1, whose centre is -9.625.
  int Cell(float v) const { return static_cast<int>(std::floor((v - origin) / kCell)); }
  float Centre(int i) const { return origin + (static_cast<float>(i) + 0.5f) * kCell; }
  // Every cell whose centre lies inside `r`.
  template <class F>
  void Cover(const Rect2& r, F&& mark) const {
    // The half diagonal bounds the rectangle at any heading, so only cells in that square are
    // tested. Clipping to the grid leaves an empty loop for a rectangle wholly outside.
    float ext = std::hypot(r.hx, r.hz);
    int x0 = std::max(0, Cell(r.x - ext)), x1 = std::min(n - 1, Cell(r.x + ext));
    int z0 = std::max(0, Cell(r.z - ext)), z1 = std::min(n - 1, Cell(r.z + ext));
    float sn = std::sin(r.heading), cs = std::cos(r.heading);
    for (int i = x0; i <= x1; ++i)
      for (int j = z0; j <= z1; ++j) {
        float dx = Centre(i) - r.x, dz = Centre(j) - r.z;
        // Turns the offset into the rectangle's own axes, where the test is a plain comparison
        // with the half sizes. Cells are numbered i * n + j, with i along x and j along z; Search
        // and cellOf rely on the same order.
        if (std::fabs(dx * cs - dz * sn) <= r.hx && std::fabs(dx * sn + dz * cs) <= r.hz) mark(i * n + j);
      }
  }
};

// The shortest way for the disc over the cells that `allowed` lets through (16 neighbours,
// so a diagonal is not over-counted); a negative length when there is none.
float Search(const Grid& g, int from, int to, float reach, const std::vector<uint8_t>& goal,
             const std::vector<uint8_t>* corridor) {
  auto open = [&](int c) { return !g.blocked[static_cast<size_t>(c)] && (!corridor || (*corridor)[static_cast<size_t>(c)]); };
  // A blocked start counts as no way at all.
  if (!open(from)) return -1;
  static const int kMoves[16][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1},
                                    {2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {1, 2}, {1, -2}, {-1, 2}, {-1, -2}};
  // Lengths are counted in cells until the return, which turns them into metres.
  std::vector<float> dist(g.blocked.size(), 1e30f);
  // A*: the straight line to the goal never overestimates, so the first arrival is the
  // shortest.
  const int ti = to / g.n, tj = to % g.n;
  auto rest = [&](int c) {
    return std::max(0.0f, std::hypot(static_cast<float>(c / g.n - ti), static_cast<float>(c % g.n - tj)) - reach);
  };
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  dist[static_cast<size_t>(from)] = 0;
  queue.push({rest(from), from});
  while (!queue.empty()) {
    auto [f, c] = queue.top();
    queue.pop();
    const float d = dist[static_cast<size_t>(c)];
    if (goal[static_cast<size_t>(c)]) return d * Grid::kCell;
    // The queue cannot lower an entry already in it, so a better way is pushed as a second one. An
    // entry whose estimate exceeds the current best is such a leftover; the small allowance
    // absorbs float rounding.
    if (f > d + rest(c) + 1e-3f) continue;
    int i = c / g.n, j = c % g.n;
    for (const auto& m : kMoves) {
      int ni = i + m[0], nj = j + m[1];
      if (ni < 0 || nj < 0 || ni >= g.n || nj >= g.n) continue;
      int nc = ni * g.n + nj;
      if (!open(nc)) continue;
      // A knight's move passes the two cells beside its line: halves rounded towards
      // and away from zero.
      auto away = [](int v) { return (v + (v > 0) - (v < 0)) / 2; };
      // For the move (2, 1) the halves are (1, 0) and (1, 1): both must be open, or the disc would
      // jump across a blocked cell.
      if ((std::abs(m[0]) == 2 || std::abs(m[1]) == 2) &&
          (!open((i + m[0] / 2) * g.n + (j + m[1] / 2)) || !open((i + away(m[0])) * g.n + (j + away(m[1])))))
        continue;
      float nd = d + std::hypot(static_cast<float>(m[0]), static_cast<float>(m[1]));
      if (nd < dist[static_cast<size_t>(nc)]) {
        dist[static_cast<size_t>(nc)] = nd;
        queue.push({nd + rest(nc), nc});
      }
    }
  }
  return -1;
}

// A solid prop whose tag is not in the list below is ignored by both the clearances and the
// shortcut search.
bool Blocks(const lv::Prop& p) {
  // Moving pieces (the slider, windmill arms) and the raised wall of a switch are not
  // kerbs; a post or a piston stands where it is.
  if (!p.solid || p.tag.empty() || p.mathScript || p.rotateItAll) return false;
  for (const char* tag : {"Barrier", "crash", "hurdl", "ray", "cars"})
    if (p.tag == tag) return true;
  return false;
}

}  // namespace

namespace {
// What a vehicle can touch, as ground rectangles in metres.
std::vector<Rect2> Standing(const lv::LevelLayout& l) {
  const float s = lv::kLayoutScale;
  std::vector<Rect2> out;
  // Turns a pose and full size into a rectangle with its heading in radians and half sizes, as
  // Cover and Envelope take it.
  auto add = [&](const lv::Pose& p, engine::Vector3 size) {
    out.push_back({p.pos.x * s, p.pos.z * s, p.rot.y * 3.14159265f / 180.0f, size.x * s * 0.5f, size.z * s * 0.5f});
  };
  for (const lv::Obstacle& o : l.obstacles) add(o.pose, o.size);
  for (const lv::Prop& p : l.props)
    if (Blocks(p)) add(p.pose, p.size);
  return out;
}
}  // namespace

// For each vehicle, sweeps its own outline along the path and narrows one running minimum over all
// rectangles.
std::vector<float> ClearanceByVehicle(const lv::LevelLayout& l, const Path& path) {
  std::vector<Rect2> standing = Standing(l);
  std::vector<float> out;
  for (int v = 0; v < VehicleCountForLevels(); ++v) {
    VehicleFacts f = FactsOf(v);
    Envelope swept(path, f.drive.frontExtent, f.drive.rearExtent, f.halfWidth);
    // Also the cap: a result of 3 m means that much or more.
    float least = 3.0f;
    for (const Rect2& r : standing) {
      // One test dismisses any rectangle no nearer than the least found so far, so the halving
      // runs only for those that lower it.
      if (swept.Clear(r, least)) continue;
      // Halve down to a centimetre.
      float lo = 0, hi = least;
      // A rectangle the outline already touches gives 0 and skips the halving.
      if (!swept.Clear(r, 0)) hi = 0;
      // Keeps lo clear and hi not clear. From 3 m, ten halvings bring the gap to about 3 mm, below
      // the 5 mm limit, and taking lo rounds the answer down to a distance known to be clear.
      while (hi - lo > 0.005f) {
        float mid = (lo + hi) * 0.5f;
        (swept.Clear(r, mid) ? lo : hi) = mid;
      }
      least = lo;
    }
    out.push_back(least);
  }
  return out;
}

// Runs the same search twice over one grid, once kept to the corridor along the path and once over
// all open ground, and compares the lengths. Using the grid for both gives them the same rounding.
std::string ShortcutFault(const lv::LevelLayout& l, const Path& path, float clearance, float* shortcut, float* along) {
  const float s = lv::kLayoutScale;
  float disc = 1e9f;
  // The narrowest vehicle sets the disc, so a gap that only it fits through still counts as a way.
  for (int v = 0; v < VehicleCountForLevels(); ++v) disc = std::min(disc, FactsOf(v).halfWidth);
  Grid g;
  // The grid is a square about the world's origin, as wide as the longer side of the ground: 40 m
  // gives 160 cells a side.
  float half = std::max(l.theme.groundSize.x, l.theme.groundSize.y) * s * 0.5f;
  g.n = static_cast<int>(std::ceil(2 * half / Grid::kCell));
  g.origin = -half;
  g.blocked.assign(static_cast<size_t>(g.n) * static_cast<size_t>(g.n), 0);
  g.corridor.assign(g.blocked.size(), 0);
  for (Rect2 r : Standing(l)) {
    // Growing each obstacle by the disc's radius lets the search move a single point. The corners
    // stay square, so they block slightly more than a true disc would touch.
    r.hx += disc, r.hz += disc;
    g.Cover(r, [&](int c) { g.blocked[static_cast<size_t>(c)] = 1; });
  }
  VehicleFacts all = AllVehicles();
  Envelope swept(path, all.drive.frontExtent, all.drive.rearExtent, all.halfWidth, 0.25f);
  for (Rect2 r : swept.bodies()) {
    r.hx += clearance, r.hz += clearance;
    g.Cover(r, [&](int c) { g.corridor[static_cast<size_t>(c)] = 1; });
  }
  auto cellOf = [&](engine::Vector3 pos) {
    // A position beyond the ground is moved to the edge cell, which keeps every index inside the
    // arrays.
    int i = std::clamp(g.Cell(pos.x * s), 0, g.n - 1), j = std::clamp(g.Cell(pos.z * s), 0, g.n - 1);
    return i * g.n + j;
  };
  int from = cellOf(l.spawn.pos), to = cellOf(l.finish.pose.pos);
  // Anywhere in the finish zone is there; the straight line to its centre less the
  // zone's reach still never overestimates.
  std::vector<uint8_t> goal(g.blocked.size(), 0);
  Rect2 zone{l.finish.pose.pos.x * s, l.finish.pose.pos.z * s, l.finish.pose.rot.y * 3.14159265f / 180.0f,
             l.finish.size.x * s * 0.5f, l.finish.size.z * s * 0.5f};
  g.Cover(zone, [&](int c) { goal[static_cast<size_t>(c)] = 1; });
  // A small or turned zone may hold no cell centre; marking the finish's own cell leaves the
  // search at least one goal.
  goal[static_cast<size_t>(to)] = 1;
  // The extra cell covers the offset between the zone's true centre and the centre of its cell.
  const float reach = std::hypot(zone.hx, zone.hz) / Grid::kCell + 1;
  float within = Search(g, from, to, reach, goal, &g.corridor);
  // With no way inside the corridor, the path's own length stands in for the comparison.
  if (within < 0) within = path.Length();
  float free = Search(g, from, to, reach, goal, nullptr);
  // Filled before the verdict, so the table has both lengths for levels that pass.
  if (shortcut) *shortcut = std::max(free, 0.0f);
  if (along) *along = within;
  // No free way is a pass. With 50 m along the course, a free way of 44 m is a fault and one of 46
  // m is not.
  if (free < 0 || free >= kShortcutShare * within) return {};
  char buf[160];
  std::snprintf(buf, sizeof buf, "the course is open: a way round it reaches the finish in %.0f m (along it %.0f m)", free,
                within);
  return buf;
}

// Stops at the first failure with its reason in why. The plan is handed back only on success, so a
// failed result carries an empty one.
Certified CertifyPlan(LevelPlan plan) {
  // Built on the first call and shared by every later one, so calls must not overlap.
  static DriveWorld world;
  Certified c;
  const int largest = LargestVehicle();
  {
    // What is certified is what the files keep, the course included.
    plan.layout = lv::Quantized(plan.layout);
    std::string error;
    // Replaces the path the builder made, so that every check and drive follows the rounded course
    // the file will hold.
    std::optional<Path> course = PathOfCourse(plan.layout.course, error);
    if (!course) {
      c.why = "course: " + error;
      return c;
    }
    plan.path = *course;
    // Takes what follows the last plus sign: "a+bay" gives "bay". Without a plus sign rfind gives
    // npos, which wraps to 0 when 1 is added, and the whole kind is kept.
    std::string finishKind = plan.kind.substr(plan.kind.rfind('+') + 1);
    if (std::string fault = LayoutFault(plan.layout, finishKind); !fault.empty()) {
      c.why = fault;
      return c;
    }
    if (std::string fault = ShortcutFault(plan.layout, plan.path, plan.clearance, &c.shortcutMetres, &c.alongMetres);
        !fault.empty()) {
      c.why = fault;
      return c;
    }
    bool ok = true;
    std::vector<uint8_t> proof0, proofL;
    float worst = 0;
    int certified = 0;
    for (int v = 0; v < VehicleCountForLevels() && ok; ++v) {
      DriveResult r = world.Autodrive(plan.layout, v, plan.path, plan.gates);
      // Only these unshifted drives count towards the worst error; the shifted ones below leave it
      // alone.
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
      // The proofs are the inputs of the unshifted drives, since a replay is given no shift.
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
        // A miss leaves the inner loop by break and the outer one through ok.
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
    // The second condition ends the climb at the first rung missed, so a margin of 2 implies rung
    // 1 was taken too.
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
      // Plays back the inputs alone, without path or gates.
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
    c.clearanceByVehicle = ClearanceByVehicle(plan.layout, plan.path);
    c.ok = true;
    // Moved only after the clearances are computed, since they still read the plan.
    c.plan = std::move(plan);
    c.vehicles = certified;
    c.proofSeconds = static_cast<float>(proof0.size()) * 0.02f;
    c.worstError = worst;
    return c;
  }
}

// Varies only the attempt number, with the index and seed fixed, and returns the first plan that
// passes.
Certified CertifyLevel(int index, uint32_t seed) {
  Certified c;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    LevelPlan plan = BuildLevel(index, seed, attempt);
    if (!plan.valid) {
      c.why = plan.why;
      continue;
    }
    c = CertifyPlan(std::move(plan));
    // Set after the call, because the assignment above replaces the whole result.
    c.attempt = attempt;
    if (c.ok) return c;
  }
  return c;
}

// Rung 0 is the shift and lag asked of every vehicle; rung 2 gives 0.6 m, 7 degrees and 0.4 s.
Rung MarginRung(int rung) {
  float k = static_cast<float>(rung);
  return {{kHumanShift.sideways * (1 + k), kHumanShift.degrees + 2 * k}, kHumanLag + 0.1f * k};
}

// The names must keep the order and number of the fields CertificationLine writes.
std::string CertificationHeader() {
  return "index\tkind\tclearance_m\tmanoeuvres\tlength_m\tproof_s\thits\tvehicles\tattempt\tmargin_cm\tmargin_deg\t"
         "margin_lag_s\tway_round_m\tway_along_m\tclearance_by_vehicle_m";
}

std::string CertificationLine(const Certified& c) {
  char buf[512];
  Rung m = MarginRung(c.margin);
  // The hits field is the level's allowance, not hits made in a drive. The margin is written as
  // its rung's shift and lag, so margin 1 reads 40, 5 and 0.3.
  std::snprintf(buf, sizeof buf, "%d\t%s\t%.2f\t%d\t%.1f\t%.1f\t%d\t%d\t%d\t%.0f\t%.0f\t%.1f\t%.1f\t%.1f",
                c.plan.layout.index, c.plan.kind.c_str(), c.plan.clearance, c.plan.manoeuvres, c.plan.path.Length(),
                c.proofSeconds, HitAllowance(c.plan.layout.index), c.vehicles, c.attempt, m.shift.sideways * 100,
                m.shift.degrees, m.lag, c.shortcutMetres, c.alongMetres);
  std::string line = buf;
  line += '\t';
  // The last column holds one value per vehicle in index order, parted by commas so that it stays
  // a single field.
  for (size_t v = 0; v < c.clearanceByVehicle.size(); ++v) {
    std::snprintf(buf, sizeof buf, "%s%.2f", v ? "," : "", c.clearanceByVehicle[v]);
    line += buf;
  }
  return line;
}

}  // namespace kw::tools
