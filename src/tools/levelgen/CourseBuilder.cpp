#include "tools/levelgen/CourseBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "game/level/run/finishscript.h"
#include "tools/autopilot/Vehicles.h"
#include "tools/contrast/ThemeContrast.h"
#include "tools/levelgen/Envelope.h"

namespace kw::tools {

namespace lv = content::levels;
using engine::Color;
using engine::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDeg = kPi / 180.0f;

// Uniform numbers of our own: the standard distributions may differ between libraries.
class Rng {
 public:
  explicit Rng(uint32_t seed) : g_(seed) {}
  float Uniform(float a, float b) { return a + (b - a) * static_cast<float>(g_() >> 8) / 16777216.0f; }
  int Int(int a, int b) { return a + static_cast<int>(g_() % static_cast<uint32_t>(b - a + 1)); }
  bool Chance(float p) { return Uniform(0, 1) < p; }
  int Sign() { return Chance(0.5f) ? 1 : -1; }

 private:
  std::mt19937 g_;
};

// Something to stand beside the path: at path position s, `lateral` to the right and
// `along` ahead of the rear axle (in the path's heading), pushed (pushX right, pushZ
// ahead) until it clears the swept ground.
struct Request {
  float s = 0, lateral = 0, along = 0, yaw = 0;  // yaw in degrees relative to the path
  float pushX = 0, pushZ = 0, maxPush = 6;
  float hx = 0.5f, hz = 0.5f;                    // footprint half sizes, metres
  enum class What { Obstacle, Prop, Fail, Thrower, SwitchProp } what = What::Obstacle;
  lv::Obstacle obstacle;  // pose filled in at placement, sizes in metres
  lv::Prop prop;
  bool ignoreEnvelope = false;
  bool required = false;  // part of the finish: without it the plan is not a level
};

struct Trigger {
  float s = 0, along = 0;
  float width = 4, depth = 1, height = 3;
  enum class What { Checkpoint, Switch } what = What::Checkpoint;
  int requestOfSwitch = -1;
  int indexno = 0;
};

struct Palette {
  Color cone{0.98f, 0.45f, 0.08f}, wall{0.62f, 0.6f, 0.56f}, accent{0.85f, 0.2f, 0.15f}, kerb{0.82f, 0.8f, 0.74f};
};

class Builder {
 public:
  Builder(int index, uint32_t seed, int attempt)
      : index_(index), rng_(seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + static_cast<uint32_t>(attempt) * 977u),
        diff_(DifficultyOf(index)), env_(AllVehicles()) {
    if (attempt > 0) diff_.clearance += 0.05f * static_cast<float>(attempt);
    plain_ = attempt >= 4;
  }

  LevelPlan Build();

 private:
  // Path building.
  float S() const { return path_.Length(); }
  void Straight(float l, int dir = 1) { path_.Straight(l, dir); }
  void Arc(float r, float deg, int dir = 1) { path_.Arc(r, deg, dir); }
  float Radius() { return rng_.Uniform(diff_.minRadius, diff_.minRadius + 5.0f); }
  float Heading() const { return path_.End().heading; }
  // A turn direction that keeps the course heading roughly up the map.
  int TurnSign() {
    float h = Heading();
    if (h > 50 * kDeg) return -1;
    if (h < -50 * kDeg) return 1;
    return rng_.Sign();
  }

  // Requests.
  Request& Obstacle(lv::ObstacleKind kind, float s, float lateral, float along, float pushX, float pushZ,
                    Vector3 size, const char* tag = nullptr) {
    Request r;
    r.s = s, r.lateral = lateral, r.along = along, r.pushX = pushX, r.pushZ = pushZ;
    r.hx = size.x * 0.5f, r.hz = size.z * 0.5f;
    r.obstacle.kind = kind;
    r.obstacle.size = size;
    if (tag) r.obstacle.tag = tag;
    requests_.push_back(r);
    return requests_.back();
  }
  float Edge() const { return env_.halfWidth; }
  // Cones, bollards or barrels both sides from s0 to s1.
  void Line(float s0, float s1, float spacing, int sides, lv::ObstacleKind kind) {
    Vector3 size = kind == lv::ObstacleKind::Cone      ? Vector3{0.4f, 0.7f, 0.4f}
                   : kind == lv::ObstacleKind::Bollard ? Vector3{0.28f, 1.0f, 0.28f}
                   : kind == lv::ObstacleKind::Tyre    ? Vector3{0.7f, 0.35f, 0.7f}
                                                       : Vector3{0.6f, 0.9f, 0.6f};
    for (float s = s0; s <= s1 + 1e-3f; s += spacing)
      for (int side : {-1, 1})
        if (sides == 0 || sides == side) Obstacle(kind, s, side * (Edge() + 0.3f), 0, static_cast<float>(side), 0, size);
  }
  void Walls(float s0, float s1, int sides, const char* tag) {
    for (float s = s0; s < s1; s += 3.0f)
      for (int side : {-1, 1})
        if (sides == 0 || sides == side)
          Obstacle(lv::ObstacleKind::Wall, s + 1.5f, side * (Edge() + 0.4f), 0, static_cast<float>(side), 0,
                   {0.4f, 1.2f, 3.0f}, tag);
  }
  void Checkpoint(float s) {
    Trigger t;
    t.s = s;
    t.width = 2 * (Edge() + diff_.clearance) + 1;
    t.indexno = ++checkpoints_;
    triggers_.push_back(t);
  }

  // Course pieces; each appends to the path and asks for its obstacles.
  void Lane();
  void Turn();
  void Slalom();
  void Chicane();
  void Tunnel();
  void Ramp();
  void UTurn();
  void Water();
  void Thrower();
  void Switch();
  void Slider();
  void Windmill();
  void Pistons();
  // Final manoeuvres.
  void DriveInBay(bool wallClose);
  void ReverseBay();
  void Parallel();

  void Finish(float leadMargin);
  void FinishSign();
  bool Resolve(LevelPlan& plan);
  void Theme(lv::LevelLayout& l);

  int index_;
  Rng rng_;
  Difficulty diff_;
  VehicleFacts env_;
  Path path_;
  std::vector<Request> requests_;
  std::vector<Trigger> triggers_;
  std::vector<std::string> kinds_;
  int checkpoints_ = 0;
  std::string hint_;
  // The slider crossing: the path position where the course must cross world z = 0.
  float sliderS_ = -1;
  float sliderX_ = 0;
  lv::MathScriptValues slider_;
  struct WindmillSpec {
    float s;
    float speed;
    float height, halfLength;
  };
  std::vector<WindmillSpec> windmills_;
  Palette palette_;
  float finishAlong_ = 0;
  bool plain_ = false;  // late attempts leave out the pieces that depend on timing or slopes
  // Moving pieces come up more often as the levels go on, to the last one.
  float Weight(void (Builder::*make)(), float weight) const {
    bool moving = make == &Builder::Slider || make == &Builder::Pistons || make == &Builder::Windmill;
    return moving ? weight * (1.0f + 2.0f * static_cast<float>(index_) / static_cast<float>(kLastLevel)) : weight;
  }
  bool Allowed(void (Builder::*make)()) const {
    return !plain_ || (make != &Builder::Slider && make != &Builder::Windmill && make != &Builder::Ramp);
  }
  float kerbSide_ = 0;
};

void Builder::Lane() {
  float l = rng_.Uniform(8, 16);
  float s0 = S();
  Straight(l);
  auto kinds = {lv::ObstacleKind::Cone, lv::ObstacleKind::Bollard, lv::ObstacleKind::Barrel, lv::ObstacleKind::Tyre};
  lv::ObstacleKind k = *(kinds.begin() + rng_.Int(0, index_ < 6 ? 2 : 3));
  Line(s0 + 1, s0 + l - 1, rng_.Uniform(3.5f, 6.0f), 0, k);
  kinds_.push_back("gates");
}

void Builder::Turn() {
  float r = Radius();
  float deg = rng_.Uniform(35, 80) * static_cast<float>(TurnSign());
  float s0 = S();
  Straight(2);
  Arc(r, deg);
  Straight(2);
  Line(s0, S(), 3.0f, 0, lv::ObstacleKind::Cone);
  kinds_.push_back("turn");
}

void Builder::Slalom() {
  int n = rng_.Int(2, 3 + std::min(3, index_ / 80));
  float r = Radius();
  float th = rng_.Uniform(22, 32);
  int sign = rng_.Sign();
  Straight(3);
  float s0 = S();
  Arc(r, th * static_cast<float>(sign));
  for (int k = 0; k < n; ++k) {
    sign = -sign;
    float mid = S() + r * th * kDeg;  // apex of this bend
    Arc(r, 2 * th * static_cast<float>(sign));
    // The cone sits inside the bend at its apex, as close as the clearance lets it.
    Obstacle(lv::ObstacleKind::Cone, mid, sign * (Edge() + 0.3f), 1.2f, static_cast<float>(sign), 0,
             {0.4f, 0.7f, 0.4f}, "hurdl");
  }
  Arc(r, th * static_cast<float>(-sign));
  Straight(3);
  if (diff_.clearance < 0.9f) Line(s0, S(), 4.0f, 0, lv::ObstacleKind::Bollard);
  kinds_.push_back("slalom");
}

void Builder::Chicane() {
  float r = Radius();
  float th = rng_.Uniform(25, 35);
  int sign = rng_.Sign();
  Straight(2);
  float a = S();
  Arc(r, th * sign);
  Arc(r, -th * sign);
  float mid = S();
  Straight(2);
  Arc(r, -th * sign);
  Arc(r, th * sign);
  float b = S();
  Straight(2);
  // Blocks the car squeezes between: one on each side of the jog.
  Obstacle(lv::ObstacleKind::Block, (a + mid) * 0.5f, sign * (Edge() + 0.8f), 0, static_cast<float>(sign), 0,
           {1.2f, 1.0f, 2.4f});
  Obstacle(lv::ObstacleKind::Block, mid + 1, -sign * (Edge() + 0.8f), 0, static_cast<float>(-sign), 0,
           {1.2f, 1.0f, 2.4f});
  Obstacle(lv::ObstacleKind::Block, (mid + b) * 0.5f + 1, sign * (Edge() + 0.8f), 0, static_cast<float>(sign), 0,
           {1.2f, 1.0f, 2.4f});
  Line(a, b, 3.5f, 0, lv::ObstacleKind::Cone);
  kinds_.push_back("chicane");
}

void Builder::Tunnel() {
  float l = rng_.Uniform(10, 18);
  float s0 = S();
  Straight(l);
  Walls(s0, s0 + l, 0, "crash");
  // The roof: out of reach of the tallest vehicle, no collider.
  Request r;
  r.what = Request::What::Prop;
  r.s = s0 + l * 0.5f;
  r.along = 1.5f;
  r.ignoreEnvelope = true;
  r.prop.kind = lv::PropKind::Box;
  r.prop.solid = false;
  r.prop.size = {2 * (Edge() + diff_.clearance + 1.0f), 0.3f, l};
  r.prop.pose.pos.y = env_.height + 1.0f;
  r.prop.color = {0.45f, 0.44f, 0.42f, 1};
  requests_.push_back(r);
  kinds_.push_back("tunnel");
}

void Builder::Ramp() {
  const float slope = 4.0f * kDeg, h = 0.3f, t = 0.3f;
  float up = h / std::sin(slope);
  float top = rng_.Uniform(2.5f, 4.0f);
  float s0 = S() + 2;
  Straight(4 + up * 2 + top + 2);
  auto slab = [&](float sMid, float pitchDeg, float length, float yTop) {
    Request r;
    r.what = Request::What::Prop;
    r.ignoreEnvelope = true;
    r.s = sMid;
    r.prop.kind = lv::PropKind::Box;
    r.prop.solid = true;
    r.prop.size = {2 * (Edge() + 0.8f), t, length};
    r.prop.color = {0.55f, 0.5f, 0.42f, 1};
    float p = pitchDeg * kDeg;
    // The base centre sits the slab's thickness below the middle of its top face.
    r.along = t * std::sin(-p);
    r.prop.pose.pos.y = yTop - t * std::cos(p) - 0.04f;  // the lip sunk a little into the ground
    r.prop.pose.rot.x = pitchDeg;
    requests_.push_back(r);
  };
  float c = std::cos(slope);
  slab(s0 + up * c * 0.5f, -4.0f, up, h * 0.5f);
  slab(s0 + up * c + top * 0.5f, 0, top + 0.05f, h);
  slab(s0 + up * c + top + up * c * 0.5f, 4.0f, up, h * 0.5f);
  Line(s0, s0 + up * 2 + top, 3.0f, 0, lv::ObstacleKind::Cone);
  kinds_.push_back("ramp");
}

void Builder::UTurn() {
  float r = diff_.minRadius + 0.5f;
  float s0 = S();
  Straight(5);
  int sign = rng_.Sign();
  float a = rng_.Uniform(58, 66);
  float b = rng_.Uniform(54, 62);
  Arc(r, a * sign);
  Arc(r, b * sign, -1);
  Arc(r, (180 - a - b) * sign);
  Straight(4);
  // The dead end: walls all round the turning area, each pushed out until it clears.
  float mid = s0 + 5 + r * a * kDeg;
  for (int k = 0; k < 12; ++k) {
    float ang = static_cast<float>(k) * 30.0f * kDeg;
    float dx = std::sin(ang), dz = std::cos(ang);
    if (dz < -0.6f) continue;  // leave the way in open
    auto& w = Obstacle(lv::ObstacleKind::Wall, mid, dx * 3, dz * 3, dx, dz, {3.0f, 1.2f, 0.4f}, "Barrier");
    w.yaw = -ang / kDeg + 90;
    w.maxPush = 14;
    std::swap(w.hx, w.hz);
    w.obstacle.size = {0.4f, 1.2f, 3.0f};
  }
  kinds_.push_back("u-turn");
}

void Builder::Water() {
  float l = rng_.Uniform(10, 16);
  float s0 = S();
  Straight(l);
  int side = rng_.Sign();
  Request r;
  r.what = Request::What::Fail;
  r.s = s0 + l * 0.5f;
  r.lateral = side * (Edge() + 2.5f);
  r.pushX = static_cast<float>(side);
  r.hx = 2.5f, r.hz = l * 0.5f;
  requests_.push_back(r);
  // Buoys bob over the water, out of reach.
  for (float s = s0 + 2; s < s0 + l - 1; s += 5) {
    Request b;
    b.what = Request::What::Prop;
    b.s = s;
    b.lateral = side * (Edge() + 3.5f);
    b.pushX = static_cast<float>(side);
    b.hx = b.hz = 0.35f;
    b.prop.kind = lv::PropKind::Sphere;
    b.prop.size = {0.7f, 0.7f, 0.7f};
    b.prop.solid = false;
    b.prop.upDownMovements = true;
    b.prop.color = {0.95f, 0.35f, 0.1f, 1};
    requests_.push_back(b);
  }
  Line(s0, s0 + l, 4.0f, -side, lv::ObstacleKind::Bollard);
  kinds_.push_back("water");
}

void Builder::Thrower() {
  float l = rng_.Uniform(8, 12);
  float s0 = S();
  Straight(l);
  int side = rng_.Sign();
  Request r;
  r.what = Request::What::Thrower;
  r.s = s0 + l * 0.5f;
  r.lateral = side * (Edge() + 1.5f);
  r.pushX = static_cast<float>(side);
  r.hx = 1.4f, r.hz = 1.4f;
  requests_.push_back(r);
  Line(s0, s0 + l, 4.0f, -side, lv::ObstacleKind::Cone);
  kinds_.push_back("thrower");
}

void Builder::Switch() {
  float l = rng_.Uniform(10, 14);
  float s0 = S();
  Straight(l);
  int side = rng_.Sign();
  // Passing the switch raises a wall that closes the side way ahead.
  Request r;
  r.what = Request::What::SwitchProp;
  r.s = s0 + l - 2;
  r.lateral = side * (Edge() + 2);
  r.pushX = static_cast<float>(side);
  r.hx = 0.3f, r.hz = 3.0f;
  r.prop.kind = lv::PropKind::Box;
  r.prop.size = {0.6f, 1.4f, 6.0f};
  r.prop.tag = "Barrier";
  r.prop.color = palette_.accent;
  requests_.push_back(r);
  Trigger t;
  t.what = Trigger::What::Switch;
  t.s = s0 + 2;
  t.width = 2 * (Edge() + diff_.clearance) + 1;
  t.requestOfSwitch = static_cast<int>(requests_.size()) - 1;
  triggers_.push_back(t);
  Line(s0, s0 + l, 4.0f, -side, lv::ObstacleKind::Cone);
  kinds_.push_back("switch");
}

void Builder::Slider() {
  // The block slides along world x through the origin; the course is moved so that this
  // straight crosses z = 0 there.
  float l = 14;
  float s0 = S();
  Straight(l);
  sliderS_ = s0 + l * 0.5f;
  slider_.magnitude = rng_.Uniform(8, 10);
  slider_.speed = rng_.Uniform(1.2f, 2.0f);
  sliderX_ = rng_.Uniform(1.8f, 2.6f);
  kinds_.push_back("slider");
}

void Builder::Windmill() {
  float l = 12;
  float s0 = S();
  Straight(l);
  WindmillSpec w;
  w.s = s0 + l * 0.5f;
  w.speed = rng_.Uniform(0.4f, 0.7f);  // degrees a frame
  w.height = env_.height + rng_.Uniform(1.9f, 2.3f);
  w.halfLength = Edge() + diff_.clearance + 2.5f;
  windmills_.push_back(w);
  Line(s0, s0 + l, 4.0f, 0, lv::ObstacleKind::Cone);
  kinds_.push_back("windmill");
}

void Builder::Pistons() {
  float l = rng_.Uniform(10, 14);
  float s0 = S();
  Straight(l);
  for (float s = s0 + 2; s < s0 + l - 1; s += 4) {
    int side = rng_.Sign();
    Request r;
    r.what = Request::What::Prop;
    r.s = s;
    r.lateral = side * (Edge() + 1);
    r.pushX = static_cast<float>(side);
    r.hx = r.hz = 0.6f;
    r.prop.kind = lv::PropKind::Cylinder;
    r.prop.size = {1.2f, 0.8f, 1.2f};
    r.prop.tag = "crash";
    r.prop.upDownMovements = true;
    r.prop.color = palette_.accent;
    requests_.push_back(r);
  }
  kinds_.push_back("pistons");
}

void Builder::Finish(float leadMargin) {
  // The finish: a short zone that the shortest nose (or tail, in reverse) reaches as the
  // rear axle comes to the end of the path.
  int dir = path_.GroupDirection(path_.Groups() - 1);
  float lead = 1e9f;
  for (int v = 0; v < VehicleCountForLevels(); ++v) {
    VehicleFacts s = FactsOf(v);
    lead = std::min(lead, dir > 0 ? s.drive.frontExtent : s.drive.rearExtent);
  }
  finishAlong_ = static_cast<float>(dir) * (lead - leadMargin + 0.5f);
}

// A turning sign beside the finish, out of the way.
void Builder::FinishSign() {
  Request r;
  r.what = Request::What::Prop;
  r.s = S();
  r.lateral = Edge() + 2.5f;
  r.pushX = 1;
  r.hx = r.hz = 0.4f;
  r.maxPush = 10;
  r.prop.kind = lv::PropKind::Cone;
  r.prop.size = {0.8f, 1.6f, 0.8f};
  r.prop.solid = false;
  r.prop.rotattionScript = true;
  r.prop.color = {0.2f, 0.85f, 0.3f, 1};
  requests_.push_back(r);
}

void Builder::DriveInBay(bool wallClose) {
  Straight(rng_.Uniform(7, 10));
  Finish(0.4f);
  float s = S();
  float c = diff_.clearance;
  // Parked cars either side of the bay and a wall at its head.
  for (int side : {-1, 1}) {
    Obstacle(lv::ObstacleKind::Car, s, side * (Edge() + c + 0.95f), 1.4f, static_cast<float>(side), 0,
             {1.84f, 1.5f, 4.28f}).required = true;
  }
  Obstacle(lv::ObstacleKind::Wall, s, 0, env_.drive.frontExtent + (wallClose ? 0.2f : 1.0f), 0, 1,
           {2 * (Edge() + c) + 2.0f, 1.2f, 0.4f}, "Barrier").required = true;
  kinds_.push_back(wallClose ? "brake" : "bay");
}

void Builder::ReverseBay() {
  float r = diff_.minRadius + 0.5f;
  int side = rng_.Sign();
  Straight(rng_.Uniform(5, 8));
  float sCusp = S();
  (void)sCusp;
  Arc(r, 90.0f * static_cast<float>(-side), -1);
  Straight(rng_.Uniform(1.5f, 3.0f), -1);
  Finish(0.4f);
  float s = S();
  float c = diff_.clearance;
  for (int sd : {-1, 1})
    Obstacle(lv::ObstacleKind::Car, s, sd * (Edge() + c + 0.95f), 1.6f, static_cast<float>(sd), 0,
             {1.84f, 1.5f, 4.28f}).required = true;
  Obstacle(lv::ObstacleKind::Wall, s, 0, -(env_.drive.rearExtent + 0.6f), 0, -1,
           {2 * (Edge() + c) + 2.0f, 1.2f, 0.4f}, "Barrier").required = true;
  kinds_.push_back("reverse-bay");
}

void Builder::Parallel() {
  float r = diff_.minRadius + 0.5f;
  int side = rng_.Sign();
  // The S moves the car sideways by at least a parked car's half width, its own and
  // the clearance: it starts beside the car ahead of the gap, not through it.
  float sideways = 0.92f + Edge() + diff_.clearance + 0.35f;
  float th = std::acos(std::max(-1.0f, 1.0f - sideways / (2 * r))) / kDeg + rng_.Uniform(0, 2);
  Straight(rng_.Uniform(9, 12));
  Pose2 before = path_.End();
  // Reverse into the gap: an S that moves the car sideways towards the kerb.
  Arc(r, th * static_cast<float>(-side), -1);
  Arc(r, th * static_cast<float>(side), -1);
  Straight(0.8f, -1);
  Finish(0.4f);
  Pose2 after = path_.End();
  float moved = (after.x - before.x) * std::cos(before.heading) - (after.z - before.z) * std::sin(before.heading);
  side = moved > 0 ? 1 : -1;
  float s = S();
  float c = diff_.clearance;
  float front = env_.drive.frontExtent, rear = env_.drive.rearExtent;
  // The gap between two cars ahead and two behind, each pushed no further than a
  // parked car would stand from its neighbour.
  for (float a : {front + c + 2.2f, front + c + 7.6f}) {
    Request& car = Obstacle(lv::ObstacleKind::Car, s, 0, a, 0, 1, {1.84f, 1.5f, 4.28f});
    car.maxPush = 8;
    car.required = true;
  }
  for (float a : {rear + c + 2.2f, rear + c + 7.6f}) {
    Request& car = Obstacle(lv::ObstacleKind::Car, s, 0, -a, 0, -1, {1.84f, 1.5f, 4.28f});
    car.maxPush = 8;
    car.required = true;
  }
  // The kerb behind the bay, along the lane.
  for (float a = -8; a <= 12; a += 4)
    Obstacle(lv::ObstacleKind::Wall, s, static_cast<float>(side) * (Edge() + 0.4f), a, static_cast<float>(side), 0,
             {0.4f, 0.5f, 4.0f}, "Barrier").required = true;
  kinds_.push_back("parallel");
}

// Where the path is at `s` metres from its start, and which group that is.
struct PathPoint {
  Pose2 pose;
  int group = 0;
  float groupS = 0;
};
PathPoint PointAt(const Path& path, float s) {
  PathPoint out;
  out.pose = path.start();
  float done = 0, groupStart = 0;
  const auto& segs = path.segments();
  for (size_t i = 0; i < segs.size(); ++i) {
    if (i > 0 && segs[i].direction != segs[i - 1].direction) {
      ++out.group;
      groupStart = done;
    }
    if (s <= done + segs[i].length || i + 1 == segs.size()) {
      float d = std::clamp(s - done, 0.0f, segs[i].length);
      out.pose = Path::Advance(out.pose, segs[i], d);
      out.groupS = done + d - groupStart;
      return out;
    }
    out.pose = Path::Advance(out.pose, segs[i], segs[i].length);
    done += segs[i].length;
  }
  return out;
}

float PingPong(float t, float length) {
  float m = std::fmod(t, 2 * length);
  if (m < 0) m += 2 * length;
  return length - std::fabs(m - length);
}

Vector3 ToLayout(Vector3 metres) { return metres * (1.0f / lv::kLayoutScale); }

// The looks of a layout: each level scene is its own kind of place, seen at three times
// of day on its own surfaces. The ground stays darker than the walls and the cones and
// lighter than the dark cars, so that the route, its obstacles and the finish read.
struct Look {
  Color ground, surroundings, sky, fog;
  float fogDensity;
};
constexpr Look kLooks[3][3] = {
    // A car park by a park: noon, overcast, evening.
    {{{0.26f, 0.27f, 0.29f, 1}, {0.3f, 0.47f, 0.22f, 1}, {0.55f, 0.73f, 0.92f, 1}, {0.74f, 0.82f, 0.9f, 1}, 0.004f},
     {{0.31f, 0.31f, 0.32f, 1}, {0.22f, 0.36f, 0.18f, 1}, {0.7f, 0.73f, 0.77f, 1}, {0.76f, 0.78f, 0.8f, 1}, 0.005f},
     {{0.23f, 0.22f, 0.25f, 1}, {0.42f, 0.33f, 0.18f, 1}, {0.88f, 0.62f, 0.45f, 1}, {0.84f, 0.68f, 0.56f, 1}, 0.005f}},
    // The docks: grey morning on concrete, bright day on tarmac, dusk.
    {{{0.42f, 0.41f, 0.38f, 1}, {0.12f, 0.3f, 0.42f, 1}, {0.7f, 0.74f, 0.78f, 1}, {0.78f, 0.8f, 0.82f, 1}, 0.007f},
     {{0.3f, 0.31f, 0.33f, 1}, {0.1f, 0.36f, 0.46f, 1}, {0.62f, 0.78f, 0.93f, 1}, {0.78f, 0.85f, 0.92f, 1}, 0.004f},
     {{0.27f, 0.25f, 0.27f, 1}, {0.08f, 0.18f, 0.3f, 1}, {0.55f, 0.45f, 0.56f, 1}, {0.5f, 0.44f, 0.5f, 1}, 0.006f}},
    // A lot out of town: floodlit night, dawn, a night of thin fog.
    {{{0.2f, 0.2f, 0.23f, 1}, {0.06f, 0.08f, 0.1f, 1}, {0.05f, 0.07f, 0.16f, 1}, {0.1f, 0.12f, 0.2f, 1}, 0.006f},
     {{0.28f, 0.27f, 0.29f, 1}, {0.2f, 0.26f, 0.2f, 1}, {0.62f, 0.56f, 0.62f, 1}, {0.64f, 0.6f, 0.64f, 1}, 0.006f},
     {{0.18f, 0.18f, 0.21f, 1}, {0.07f, 0.09f, 0.11f, 1}, {0.08f, 0.1f, 0.2f, 1}, {0.14f, 0.16f, 0.24f, 1}, 0.009f}},
};

void Builder::Theme(lv::LevelLayout& l) {
  int scene = index_ < 100 ? 0 : (index_ < 200 ? 1 : 2);
  const Look& look = kLooks[scene][rng_.Int(0, 2)];
  float v = rng_.Uniform(-0.02f, 0.02f);
  auto shade = [v](Color c) { return Color{std::clamp(c.r + v, 0.0f, 1.0f), std::clamp(c.g + v, 0.0f, 1.0f), std::clamp(c.b + v, 0.0f, 1.0f), 1}; };
  l.theme.ground = shade(look.ground);
  l.theme.surroundings = shade(look.surroundings);
  l.theme.sky = shade(look.sky);
  l.theme.fog = look.fog;
  l.theme.fogDensity = look.fogDensity;
}

bool Builder::Resolve(LevelPlan& plan) {
  // Place the course: for a slider, turn and move it so that its crossing meets world
  // z = 0 heading up the map at the chosen x.
  float refRear = 0;
  for (int v = 0; v < VehicleCountForLevels(); ++v) refRear = std::min(refRear, FactsOf(v).rearAxleZ);
  Pose2 start{0, 0, 0};
  if (sliderS_ >= 0) {
    Pose2 at = PointAt(path_, sliderS_).pose;
    float rot = -at.heading;
    float c = std::cos(rot), s = std::sin(rot);
    // Rotating the ground plane by `rot` about the origin (heading grows towards +x).
    auto turn = [&](float x, float z) { return std::pair<float, float>{x * c + z * s, -x * s + z * c}; };
    auto [ax, az] = turn(at.x, at.z);
    start.heading = rot;
    start.x = sliderX_ - ax;
    start.z = -az;
  }
  Path placed(start);
  for (const Segment& seg : path_.segments()) placed.Add(seg);
  path_ = placed;

  Envelope ground(path_, env_.drive.frontExtent, env_.drive.rearExtent, env_.halfWidth);
  const float c = diff_.clearance;
  lv::LevelLayout& l = plan.layout;
  Vector3 spawnFwd{std::sin(start.heading), 0, std::cos(start.heading)};
  l.spawn.pos = ToLayout(Vector3{start.x, 0, start.z} - spawnFwd * refRear);
  l.spawn.rot = {0, start.heading / kDeg, 0};

  // The slider's sweep, kept free of everything but the crossing.
  std::vector<Rect2> keepOut;
  if (sliderS_ >= 0) {
    Rect2 sweep{slider_.magnitude * 0.5f, 0, 0, slider_.magnitude * 0.5f + 1.2f, 0.4f};
    for (size_t i = 0; i < ground.bodies().size(); ++i) {
      float gs = static_cast<float>(i) * 0.1f;
      (void)gs;
    }
    // Only the crossing may meet the sweep.
    PathPoint cross = PointAt(path_, sliderS_);
    for (size_t i = 0; i < ground.samples().size(); ++i) {
      const PathSample& ps = ground.samples()[i];
      float dx = ps.pose.x - cross.pose.x, dz = ps.pose.z - cross.pose.z;
      bool nearCrossing = ps.group == cross.group && std::fabs(ps.s - cross.groupS) < 9.0f;
      if (!nearCrossing && Overlap(ground.bodies()[i], {sweep.x, sweep.z, 0, sweep.hx + 0.5f, sweep.hz + 0.5f})) {
        plan.why = "the course meets the slider's sweep away from its crossing";
        return false;
      }
      (void)dx, (void)dz;
    }
    keepOut.push_back({sweep.x, sweep.z, 0, sweep.hx + 0.3f, sweep.hz + 0.3f});
    lv::Prop p;
    p.kind = lv::PropKind::Box;
    p.size = ToLayout({2.4f, 1.2f, 0.8f});
    p.tag = "crash";
    p.color = palette_.accent;
    p.mathScript = slider_;
    l.props.push_back(p);
    // The end of the slider's track, at the world origin.
    lv::Prop mark;
    mark.kind = lv::PropKind::Sphere;
    mark.size = ToLayout({0.6f, 0.6f, 0.6f});
    mark.solid = false;
    mark.zerpos = true;
    mark.color = {1, 0.85f, 0.1f, 1};
    l.props.push_back(mark);
    TimedGate g;
    g.group = cross.group;
    g.enter = cross.groupS - 1.0f;
    g.exit = cross.groupS + 1.0f;
    const float x0 = sliderX_, half = env_.halfWidth, sc = cross.groupS;
    const lv::MathScriptValues m = slider_;
    g.blocked = [x0, half, sc, m](float t, float from, float to) {
      float px = PingPong(t * m.speed, m.magnitude);
      bool xs = std::fabs(px - x0) < 1.2f + half + 0.35f;
      bool zs = from - sc < 0.4f + 0.35f && to - sc > -0.4f - 0.35f;
      return xs && zs;
    };
    plan.gates.push_back(g);
  }
  for (const auto& w : windmills_) {
    PathPoint at = PointAt(path_, w.s);
    float half = std::min(w.halfLength, w.height - 0.3f);
    lv::Prop p;
    p.kind = lv::PropKind::Box;
    p.pose.pos = ToLayout({at.pose.x, w.height, at.pose.z});
    p.pose.rot = {0, at.pose.heading / kDeg, 0};
    p.size = ToLayout({2 * half, 0.4f, 0.4f});
    p.tag = "ray";
    p.color = palette_.accent;
    p.rotateItAll = lv::RotateItAllValues{0, 0, 1, w.speed};
    l.props.push_back(p);
    // Its post beside the lane.
    Request post;
    post.s = w.s;
    post.lateral = Edge() + 0.6f;
    post.pushX = 1;
    post.hx = post.hz = 0.2f;
    post.what = Request::What::Prop;
    post.prop.kind = lv::PropKind::Cylinder;
    post.prop.size = {0.4f, w.height, 0.4f};
    post.prop.color = {0.4f, 0.4f, 0.42f, 1};
    post.prop.tag = "Barrier";
    requests_.push_back(post);
    TimedGate g;
    g.group = at.group;
    g.enter = at.groupS - 0.6f;
    g.exit = at.groupS + 0.6f;
    const float sc = at.groupS, height = w.height, speed = w.speed, lane = env_.halfWidth + 0.35f,
                roof = env_.height + 0.3f;
    g.blocked = [sc, height, speed, lane, roof, half](float t, float from, float to) {
      if (!(from - sc < 0.2f + 0.4f && to - sc > -0.2f - 0.4f)) return false;
      float frames = std::round(t / 0.02f);
      float phi = std::fmod(speed * frames, 180.0f) * kDeg;
      float cs = std::fabs(std::cos(phi)), sn = std::fabs(std::sin(phi));
      float reach = cs > 1e-3f ? std::min(half, lane / cs) : half;
      float low = height - 0.45f - reach * sn;
      return low < roof;
    };
    plan.gates.push_back(g);
  }

  // Obstacles and the rest, pushed out until clear.
  int placed_ = 0, dropped = 0;
  std::vector<Rect2> taken, standing;
  for (Request& r : requests_) {
    Pose2 p = PointAt(path_, r.s).pose;
    float sn = std::sin(p.heading), cs = std::cos(p.heading);
    auto world = [&](float lat, float al) {
      return std::pair<float, float>{p.x + cs * lat + sn * al, p.z - sn * lat + cs * al};
    };
    bool ok = false;
    Rect2 rect;
    for (float k = 0; k <= r.maxPush; k += 0.05f) {
      auto [x, z] = world(r.lateral + r.pushX * k, r.along + r.pushZ * k);
      rect = {x, z, p.heading + r.yaw * kDeg, r.hx, r.hz};
      if (!r.ignoreEnvelope && !ground.Clear(rect, c)) continue;
      // A required piece goes on past what already stands there (the second car of a
      // row after the first).
      if (r.required && std::any_of(taken.begin(), taken.end(), [&](const Rect2& t) { return Overlap(rect, t); })) continue;
      ok = true;
      break;
    }
    if (ok && !r.ignoreEnvelope)
      for (const Rect2& k : keepOut) ok = ok && !Overlap(rect, k);
    if (ok && r.what != Request::What::Prop)
      for (const Rect2& k : taken) ok = ok && !Overlap(rect, k);
    if (!ok && r.required) {
      plan.why = "the finish has no room for one of its parked cars or markings";
      return false;
    }
    if (!ok) {
      ++dropped;
      continue;
    }
    ++placed_;
    if (r.what != Request::What::Prop) taken.push_back(rect);
    if (!r.ignoreEnvelope) standing.push_back(rect);
    lv::Pose pose;
    pose.pos = ToLayout({rect.x, 0, rect.z});
    pose.rot = {0, rect.heading / kDeg, 0};
    switch (r.what) {
      case Request::What::Obstacle: {
        lv::Obstacle o = r.obstacle;
        o.pose = pose;
        o.size = ToLayout(o.size);
        if (o.kind == lv::ObstacleKind::Car) {
          static const Color kCars[] = {{0.2f, 0.35f, 0.7f}, {0.75f, 0.75f, 0.78f}, {0.7f, 0.15f, 0.12f},
                                        {0.15f, 0.15f, 0.17f}, {0.9f, 0.9f, 0.88f}, {0.25f, 0.5f, 0.3f}};
          // A parked car stands out from the ground it stands on.
          int pick = rng_.Int(0, 5);
          for (int k = 0; k < 6 && !contrast::CarPaintStandsOut(kCars[(pick + k) % 6], l.theme.ground); ++k)
            o.color = kCars[(pick + k + 1) % 6];
          if (!o.color) o.color = kCars[pick];
        }
        l.obstacles.push_back(o);
        break;
      }
      case Request::What::Prop:
      case Request::What::SwitchProp: {
        lv::Prop pr = r.prop;
        pr.pose.pos = ToLayout({rect.x, r.prop.pose.pos.y, rect.z});
        pr.pose.rot = {r.prop.pose.rot.x, rect.heading / kDeg, r.prop.pose.rot.z};
        pr.size = ToLayout(pr.size);
        if (r.what == Request::What::Prop) {
          l.props.push_back(pr);
        } else {
          lv::SwitchTrigger sw;
          sw.linked = pr;
          for (Trigger& t : triggers_)
            if (t.requestOfSwitch == static_cast<int>(&r - requests_.data())) {
              Pose2 tp = PointAt(path_, t.s).pose;
              sw.zone.pose = {ToLayout({tp.x, 0, tp.z}), {0, tp.heading / kDeg, 0}};
              sw.zone.size = ToLayout({t.width, 3, 1});
            }
          l.switches.push_back(sw);
        }
        break;
      }
      case Request::What::Fail:
        l.failZones.push_back({pose, ToLayout({2 * r.hx, 1.0f, 2 * r.hz})});
        break;
      case Request::What::Thrower: {
        lv::Thrower t;
        t.zone = {pose, ToLayout({2 * r.hx, 0.15f, 2 * r.hz})};
        t.power = 250000;
        l.throwers.push_back(t);
        break;
      }
    }
  }
  // Kerbs close the course: both sides all along it and across behind the spawn, each
  // piece pushed out past the swept ground (with more room than the other obstacles) and
  // past what already stands beside the lane.
  {
    const float kc = c + kKerbExtra;
    auto kerb = [&](float x, float z, float heading, float hx, float hz, float dx, float dz) {
      for (float k = 0; k <= 8.0f; k += 0.1f) {
        Rect2 rect{x + dx * k, z + dz * k, heading, hx, hz};
        if (!ground.Clear(rect, kc)) continue;
        if (std::any_of(keepOut.begin(), keepOut.end(), [&](const Rect2& o) { return Overlap(rect, o); })) return;
        if (std::any_of(standing.begin(), standing.end(), [&](const Rect2& o) { return Overlap(rect, o); })) continue;
        lv::Obstacle o;
        o.kind = lv::ObstacleKind::Wall;
        o.tag = lv::kUntagged;  // a course edge: it blocks, but scraping it is no hit
        o.color = palette_.kerb;
        o.pose.pos = ToLayout({rect.x, 0, rect.z});
        o.pose.rot = {0, heading / kDeg, 0};
        o.size = ToLayout({2 * hx, kKerbHeight, 2 * hz});
        l.obstacles.push_back(o);
        return;
      }
    };
    const float spacing = 1.8f, len = 2.2f, half = 0.15f;
    for (float sk = 0; sk <= S(); sk += spacing) {
      Pose2 p = PointAt(path_, sk).pose;
      float sn = std::sin(p.heading), cs = std::cos(p.heading);
      for (int side : {-1, 1}) {
        float lat = side * (Edge() + kc + half);
        kerb(p.x + cs * lat, p.z - sn * lat, p.heading, half, len * 0.5f, side * cs, -side * sn);
      }
    }
    // Across behind the spawn and beyond every end of the way (where it turns back, and
    // the finish), pushed on in the direction of travel.
    auto across = [&](Pose2 p, int dir) {
      float sn = std::sin(p.heading), cs = std::cos(p.heading);
      kerb(p.x, p.z, p.heading, Edge() + kc + 1.0f, half, dir * sn, dir * cs);
    };
    across(path_.start(), -1);
    const auto& segs = path_.segments();
    float done = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
      done += segs[i].length;
      if (i + 1 == segs.size() || segs[i + 1].direction != segs[i].direction)
        across(PointAt(path_, done).pose, segs[i].direction);
    }
  }
  for (const Trigger& t : triggers_) {
    if (t.what != Trigger::What::Checkpoint) continue;
    Pose2 tp = PointAt(path_, t.s).pose;
    lv::Checkpoint cp;
    cp.zone.pose = {ToLayout({tp.x, 0, tp.z}), {0, tp.heading / kDeg, 0}};
    cp.zone.size = ToLayout({t.width, 3, 1});
    cp.indexno = t.indexno;
    l.checkpoints.push_back(cp);
  }
  Pose2 e = path_.End();
  Vector3 fwd{std::sin(e.heading), 0, std::cos(e.heading)};
  l.finish.pose = {ToLayout(Vector3{e.x, 0, e.z} + fwd * finishAlong_), {0, e.heading / kDeg, 0}};
  l.finish.size = ToLayout({2 * env_.halfWidth - 0.4f, 3, 1.0f});
  if (Vector3::Distance(l.finish.pose.pos, l.spawn.pos) * lv::kLayoutScale < kMinFinishDistance) {
    plan.why = "the finish lies within " + std::to_string(static_cast<int>(kMinFinishDistance)) + " m of the spawn";
    return false;
  }

  // The paved ground: the whole course and a margin, about the origin.
  float reach = 0;
  for (float v : {ground.minX, ground.maxX, ground.minZ, ground.maxZ}) reach = std::max(reach, std::fabs(v));
  float side = std::ceil((2 * reach + 30) / lv::kLayoutScale / 10) * 10;
  l.theme.groundSize = {side, side};
  (void)placed_;
  plan.valid = true;
  if (dropped > static_cast<int>(requests_.size()) / 2 + 2) {
    plan.why = "most obstacles found no room";
    return false;
  }
  return true;
}

LevelPlan Builder::Build() {
  LevelPlan plan;
  plan.layout.index = index_;
  Straight(4);
  // The first levels teach one thing each.
  int final = 0;  // 0 bay, 1 brake, 2 reverse bay, 3 parallel
  std::vector<std::function<void()>> pieces;
  struct Kind {
    int unlock;
    float weight;
    void (Builder::*make)();
  };
  static const Kind kKinds[] = {
      {0, 3, &Builder::Lane},       {0, 3, &Builder::Turn},     {5, 3, &Builder::Slalom},
      {8, 2, &Builder::Chicane},    {12, 2, &Builder::Tunnel},  {16, 1.5f, &Builder::Water},
      {22, 1.5f, &Builder::Ramp},   {26, 1.2f, &Builder::UTurn}, {30, 1, &Builder::Thrower},
      {35, 1, &Builder::Switch},    {45, 1, &Builder::Slider},  {55, 1, &Builder::Pistons},
      {65, 1, &Builder::Windmill},
  };
  if (index_ < 5) {
    static const char* const kHints[] = {"Hold the gas pedal and drive into the green bay",
                                         "Steer with the arrows to reach the bay",
                                         "Brake before you touch the wall", "Press the gear button to reverse into the bay",
                                         "Watch the mirror while you reverse between the cars"};
    static const int kFinal[] = {4, 0, 1, 2, 3};
    hint_ = kHints[index_];
    final = kFinal[index_];
    if (index_ == 1) Turn();
    else Lane();
  } else {
    // A kind appears first on the level that unlocks it.
    bool introduced = false;
    for (const Kind& k : kKinds)
      if (k.unlock == index_ && Allowed(k.make)) {
        (this->*k.make)();
        introduced = true;
      }
    // A level that brings in a new piece teaches it alone.
    int n = introduced ? 0 : diff_.modules;
    int sliders = sliderS_ >= 0 ? 1 : 0, uturns = 0;
    for (int i = 0; i < n; ++i) {
      float total = 0;
      for (const Kind& k : kKinds)
        if (k.unlock <= index_ && Allowed(k.make)) total += Weight(k.make, k.weight);
      float pick = rng_.Uniform(0, total);
      for (const Kind& k : kKinds) {
        if (k.unlock > index_ || !Allowed(k.make)) continue;
        pick -= Weight(k.make, k.weight);
        if (pick > 0) continue;
        if (k.make == &Builder::Slider && sliders++ > 0) {
          Lane();
        } else if (k.make == &Builder::UTurn && uturns++ > 0) {
          Turn();
        } else {
          (this->*k.make)();
        }
        break;
      }
      if (n >= 4 && i % 2 == 1) Checkpoint(S() - 1);
    }
    // Every finish, the brake-before-the-wall bay included, comes up through the whole
    // range.
    float r = rng_.Uniform(0, 1);
    final = index_ < 8 ? (r < 0.5f ? 0 : 2) : (r < 0.2f ? 0 : (r < 0.4f ? 1 : (r < 0.7f ? 2 : 3)));
  }
  switch (final) {
    case 0: DriveInBay(false); break;
    case 4: Straight(1); DriveInBay(false); break;
    case 1: DriveInBay(true); break;
    case 2: ReverseBay(); break;
    default: Parallel(); break;
  }
  FinishSign();
  Theme(plan.layout);
  plan.valid = Resolve(plan);
  plan.layout.hint = hint_;
  std::string kind;
  for (const std::string& k : kinds_) kind += (kind.empty() ? "" : "+") + k;
  plan.kind = kind;
  plan.layout.name = kind;
  plan.path = path_;
  plan.layout.course = CourseText(path_);
  plan.clearance = diff_.clearance;
  plan.manoeuvres = static_cast<int>(kinds_.size()) + path_.Cusps();
  return plan;
}

}  // namespace

Difficulty DifficultyOf(int index) {
  Difficulty d;
  // Saw-tooth over the whole range: every fifth level is a breather, and the one after
  // a long climb too; the climb itself goes on to the last level.
  float t = std::clamp(static_cast<float>(index) / static_cast<float>(kLastLevel), 0.0f, 1.0f);
  d.easy = index >= 6 && index % 5 == 0;
  d.clearance = 1.3f - (1.3f - kClearanceFloor) * std::sqrt(t);
  d.modules = 1 + static_cast<int>(std::round(5.0f * t)) + (index % 7 == 3 ? 1 : 0);
  d.minRadius = 9.5f - 1.5f * t;
  if (d.easy) {
    d.clearance += 0.3f;
    d.modules = std::max(1, d.modules - 2);
  }
  if (index < 5) d.modules = 1, d.clearance = 1.4f;
  d.clearance = std::max(d.clearance, kClearanceFloor);
  return d;
}

int HitAllowance(int index) { return game::HitAllowance(index); }

LevelPlan BuildLevel(int index, uint32_t seed, int attempt) {
  Builder b(index, seed, attempt);
  return b.Build();
}

}  // namespace kw::tools
