#include "content/levels/LayoutBuilder.h"

#include "content/levels/SurfaceClass.h"

#include <algorithm>
#include <cmath>

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "game/level/triggers/ActiveObj.h"
#include "game/level/triggers/FailAndComplete.h"
#include "game/level/triggers/CheckPointLogic.h"
#include "game/level/props/Fade.h"
#include "game/level/props/FinishBay.h"
#include "game/level/triggers/LoadRestart.h"
#include "game/level/props/WaterSurface.h"
#include "game/level/props/LooseObstacle.h"
#include "game/level/props/MathScript.h"
#include "game/level/props/RotateItAll.h"
#include "game/level/props/RotattionScript.h"
#include "game/level/props/UpDownMovements.h"
#include "game/level/triggers/checkpoint.h"
#include "game/level/triggers/forceBlast.h"
#include "game/level/triggers/savepoints.h"
#include "game/level/props/zerpos.h"

namespace kw::content::levels {

namespace {

// Unit meshes, made once: an object's scale gives it its size, and its colliders follow.
struct Meshes {
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  MeshPtr cylinder = MeshFactory::Cylinder(0.5f, 1, 20);
  MeshPtr cone = MeshFactory::Cone(0.5f, 1, 20);
  MeshPtr sphere = MeshFactory::Sphere(0.5f, 20, 12);
  MeshPtr plane = MeshFactory::Plane(1, 1);
  MeshPtr line = MeshFactory::ParkingLine(1, 1, 0.01f);
};
const Meshes& SharedMeshes() {
  static const Meshes m;
  return m;
}

// One material per colour within a layout, so static geometry batches.
class Palette {
 public:
  MaterialPtr Get(Color c, float emission = 0, bool transparent = false) {
    Key k{c.r, c.g, c.b, c.a, emission, transparent};
    auto it = mats_.find(k);
    if (it != mats_.end()) return it->second;
    auto m = Material::Create("Level", c);
    m->emission = emission;
    m->transparent = transparent;
    mats_.emplace(k, m);
    return m;
  }

 private:
  using Key = std::tuple<float, float, float, float, float, bool>;
  std::map<Key, MaterialPtr> mats_;
};

// What the object is to a player's eye (class pictures of the contrast check).
Object* Mark(Object* o, SurfaceClass c) {
  o->AddComponent<SurfaceClassMark>()->value = c;
  return o;
}

SurfaceClass ClassOf(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Cone: return SurfaceClass::Cone;
    case ObstacleKind::Wall: return SurfaceClass::Wall;
    case ObstacleKind::Block: return SurfaceClass::Block;
    case ObstacleKind::Bollard: return SurfaceClass::Post;
    case ObstacleKind::Barrel: return SurfaceClass::Barrel;
    case ObstacleKind::Car: return SurfaceClass::Car;
    case ObstacleKind::Tyre: return SurfaceClass::Tyre;
  }
  return SurfaceClass::Prop;
}

// The top of the ground slab under everything (the paved plane drawn above it carries
// no collider), in layout units.
constexpr float kSlabTop = -0.3f;

// Obstacles a car knocks over or pushes aside (cones, loose tyres, plastic drums) and
// their mass in kg; bollards, walls, blocks and parked cars stay where they stand.
float LooseMass(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Cone: return 3.0f;
    case ObstacleKind::Tyre: return 10.0f;
    case ObstacleKind::Barrel: return 12.0f;
    default: return 0.0f;
  }
}

Color KindColor(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Cone: return {0.98f, 0.45f, 0.08f, 1};
    case ObstacleKind::Wall: return {0.82f, 0.62f, 0.22f, 1};
    case ObstacleKind::Block: return {0.94f, 0.93f, 0.9f, 1};
    case ObstacleKind::Bollard: return {0.95f, 0.8f, 0.15f, 1};
    case ObstacleKind::Barrel: return {0.2f, 0.45f, 0.75f, 1};
    case ObstacleKind::Car: return {0.55f, 0.56f, 0.6f, 1};
    case ObstacleKind::Tyre: return {0.12f, 0.12f, 0.13f, 1};
  }
  return Color::White();
}

// An object at `pose` under `parent`; `size` scales a unit shape whose base is at the
// pose, so the shape child stands on the ground.
Object* Place(const char* name, Object* parent, const Pose& pose) {
  auto* o = Object::Create(name, parent);
  o->transform().SetLocalPosition(pose.pos);
  o->transform().SetLocalEulerAngles(pose.rot);
  return o;
}

MeshRenderer* Draw(Object* o, const MeshPtr& mesh, const MaterialPtr& mat, bool isStatic = false) {
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->materials = {mat};
  r->isStatic = isStatic;
  return r;
}

// A shaped object: the root carries tag, collider, renderer and behaviours (so a hit's
// other side is the root), its centre is raised by half the height.
Object* Shape(const char* name, Object* parent, const Pose& pose, Vector3 size, const MeshPtr& mesh,
              const MaterialPtr& mat, bool collider) {
  Pose centred = pose;
  centred.pos.y += size.y * 0.5f;
  auto* o = Place(name, parent, centred);
  o->transform().SetLocalScale(size);
  Draw(o, mesh, mat);
  if (collider) o->AddComponent<BoxCollider>()->size = {1, 1, 1};
  return o;
}

Object* ZoneObject(const char* name, Object* parent, const levels::Zone& z) {
  Pose centred = z.pose;
  centred.pos.y += z.size.y * 0.5f;
  auto* o = Place(name, parent, centred);
  auto* c = o->AddComponent<BoxCollider>();
  c->isTrigger = true;
  c->size = z.size;
  return o;
}

// A flat mark on the ground of a zone (finish bay, fail water, checkpoint line).
void GroundMark(Object* zone, Vector3 size, const MaterialPtr& mat) {
  auto* mark = Object::Create("Mark", zone);
  mark->transform().SetLocalPosition({0, -size.y * 0.5f + 0.02f, 0});
  mark->transform().SetLocalScale({size.x, 1, size.z});
  Draw(mark, SharedMeshes().line, mat)->castShadows = false;  // flat: it only receives
}

// The bay's outline: four strips along its edges in a material of its own, which
// FinishBay lights while the vehicle is inside.
void FinishOutline(Object* zone, Vector3 size) {
  auto* bay = zone->AddComponent<game::FinishBay>();
  bay->outline = Material::Create("FinishOutline", bay->idleColor);
  bay->outline->emission = bay->idleGlow;
  const float w = 0.6f, y = -size.y * 0.5f + 0.04f;
  struct Edge {
    Vector3 at, scale;
  };
  const Edge edges[] = {{{(size.x - w) * 0.5f, y, 0}, {w, 1, size.z}},
                          {{-(size.x - w) * 0.5f, y, 0}, {w, 1, size.z}},
                          {{0, y, (size.z - w) * 0.5f}, {size.x, 1, w}},
                          {{0, y, -(size.z - w) * 0.5f}, {size.x, 1, w}}};
  for (const Edge& s : edges) {
    auto* o = Object::Create("Outline", zone);
    o->transform().SetLocalPosition(s.at);
    o->transform().SetLocalScale(s.scale);
    Draw(Mark(o, SurfaceClass::Finish), SharedMeshes().line, bay->outline)->castShadows = false;
  }
}

// Marks by shape as well as by colour, for players who cannot tell the green bay from
// the water: a strip of `length` x `width` turned `yaw` degrees on the zone's ground.
void Strip(Object* zone, Vector3 size, Vector2 at, float length, float width, float yaw, const MaterialPtr& mat) {
  auto* s = Object::Create("ShapeMark", zone);
  s->transform().SetLocalPosition({at.x, -size.y * 0.5f + 0.08f, at.y});
  s->transform().SetLocalEulerAngles({0, yaw, 0});
  s->transform().SetLocalScale({width, 1, length});
  Draw(s, SharedMeshes().line, mat)->castShadows = false;
}

// The finish: a chequered square in its middle (the finish flag); a thrower: dark hazard
// bands across its top.
void FinishShape(Object* zone, Vector3 size, Palette& palette) {
  float cell = std::min(size.x, size.z) * 0.3f;
  MaterialPtr white = palette.Get({0.97f, 0.97f, 0.95f, 1}), dark = palette.Get({0.1f, 0.1f, 0.12f, 1});
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      Strip(zone, size, {(static_cast<float>(i) - 1) * cell, (static_cast<float>(j) - 1) * cell}, cell, cell, 0,
            (i + j) % 2 == 0 ? white : dark);
}
// A fail zone's water: blue-green and glossy, with rows of short light ripples that
// drift along the zone and shimmer (WaterSurface), staggered so that no line runs the
// zone's length or width as a painted mark would.
void WaterShape(Object* zone, Vector3 size) {
  auto water = Material::Create("Water", {0.08f, 0.46f, 0.55f, 1});
  water->emission = 0.12f;
  water->glossiness = 0.9f;
  GroundMark(zone, size, water);
  auto* surface = zone->AddComponent<game::WaterSurface>();
  surface->ripple = Material::Create("WaterRipple", surface->rippleColor);
  surface->ripple->emission = 0.25f;
  surface->length = size.z;
  const int rows = std::clamp(static_cast<int>(size.z / 2.6f), 3, 24);
  const float spacing = size.z / static_cast<float>(rows), dash = size.x * 0.26f;
  const float thickness = std::min(0.3f, spacing * 0.12f), y = -size.y * 0.5f + 0.06f;
  for (int i = 0; i < rows; ++i) {
    const float z = -size.z * 0.5f + (static_cast<float>(i) + 0.5f) * spacing;
    const float shift = (i % 2 == 0 ? 1.0f : -1.0f) * size.x * 0.12f;
    for (float side : {-0.22f, 0.22f}) {
      auto* r = Object::Create("Ripple", zone);
      r->transform().SetLocalPosition({side * size.x + shift, y, z});
      r->transform().SetLocalScale({dash, 1, thickness});
      Draw(r, SharedMeshes().line, surface->ripple)->castShadows = false;
    }
  }
}
void HazardShape(Object* unitBox, Palette& palette) {
  MaterialPtr dark = palette.Get({0.1f, 0.1f, 0.12f, 1});
  for (int k = -1; k <= 1; ++k) {
    auto* band = Object::Create("ShapeMark", unitBox);
    band->transform().SetLocalPosition({static_cast<float>(k) * 0.3f, 0.505f, 0});
    band->transform().SetLocalScale({0.12f, 1, 1});
    Draw(band, SharedMeshes().line, dark)->castShadows = false;
  }
}

void BuildObstacle(Object* parent, const Obstacle& ob, Palette& palette) {
  const Meshes& m = SharedMeshes();
  MaterialPtr mat = palette.Get(ob.color.value_or(KindColor(ob.kind)));
  MeshPtr mesh = m.box;
  switch (ob.kind) {
    case ObstacleKind::Cone: mesh = m.cone; break;
    case ObstacleKind::Bollard:
    case ObstacleKind::Barrel:
    case ObstacleKind::Tyre: mesh = m.cylinder; break;
    default: break;
  }
  Vector3 size = ob.size;
  if (ob.kind == ObstacleKind::Car) size.y *= 0.55f;  // the body; the cabin sits on it
  // A post is hit where it is drawn: a box round its cylinder would reach 40 % of its
  // radius further out at the corners.
  const bool round = ob.kind == ObstacleKind::Bollard;
  auto* o = Shape(KindName(ob.kind), parent, ob.pose, size, mesh, mat, !round);
  if (round) {
    auto* post = o->AddComponent<CapsuleCollider>();
    post->radius = 0.5f;
    post->height = 1.0f;
  }
  o->SetTag(ob.tag.empty() ? DefaultTag(ob.kind) : ob.tag);
  Mark(o, ClassOf(ob.kind));
  if (ob.kind == ObstacleKind::Car) {
    auto* cabin = Object::Create("Cabin", o);
    cabin->transform().SetLocalPosition({0, 0.5f + 0.4f, -0.05f});
    cabin->transform().SetLocalScale({0.86f, 0.8f, 0.55f});
    Draw(cabin, m.box, palette.Get({0.42f, 0.5f, 0.6f, 1}));
  } else if (ob.kind == ObstacleKind::Tyre) {
    // Painted white over its top third, so a black tyre still shows on the night asphalt.
    auto* band = Object::Create("Stripe", o);
    band->transform().SetLocalPosition({0, 0.34f, 0});
    band->transform().SetLocalScale({1.02f, 0.34f, 1.02f});
    Draw(band, m.cylinder, palette.Get({0.92f, 0.92f, 0.9f, 1}));
  } else if (ob.kind == ObstacleKind::Cone) {
    auto* stripe = Object::Create("Stripe", o);
    stripe->transform().SetLocalPosition({0, 0.05f, 0});
    stripe->transform().SetLocalScale({0.62f, 0.12f, 0.62f});
    Draw(stripe, m.cylinder, palette.Get({0.95f, 0.95f, 0.92f, 1}));
  }
  if (float mass = LooseMass(ob.kind); mass > 0) {
    auto* loose = o->AddComponent<game::LooseObstacle>();
    loose->mass = mass;
    // Once loose its box reaches down to the slab, so it rests there as it stood.
    if (float below = ob.pose.pos.y - kSlabTop; below > 0 && below < 1 && size.y > 0) loose->reachDown = below / size.y;
  }
  auto* fade = o->AddComponent<game::Fade>();
  fade->fadeColor = ob.fade;
  fade->SetEnabled(false);  // a forgiven hit enables it
}

Object* BuildProp(Object* parent, const Prop& p, Palette& palette) {
  const Meshes& m = SharedMeshes();
  MeshPtr mesh = p.kind == PropKind::Cylinder ? m.cylinder
                 : p.kind == PropKind::Cone   ? m.cone
                 : p.kind == PropKind::Sphere ? m.sphere
                                              : m.box;
  auto* o = Shape(KindName(p.kind), parent, p.pose, p.size, mesh, palette.Get(p.color), p.solid);
  if (!p.tag.empty()) o->SetTag(p.tag);
  Mark(o, game::IsObstacleTag(p.tag) ? SurfaceClass::Hazard : SurfaceClass::Prop);
  if (p.rotateItAll) {
    auto* r = o->AddComponent<game::RotateItAll>();
    r->x = p.rotateItAll->x;
    r->y = p.rotateItAll->y;
    r->z = p.rotateItAll->z;
    r->speed = p.rotateItAll->speed;
  }
  if (p.rotattionScript) o->AddComponent<game::RotattionScript>();
  if (p.upDownMovements) o->AddComponent<game::UpDownMovements>();
  if (p.mathScript) {
    auto* s = o->AddComponent<game::MathScript>();
    s->speed = p.mathScript->speed;
    s->magnitude = p.mathScript->magnitude;
  }
  if (p.zerpos) o->AddComponent<game::zerpos>();
  if (game::IsObstacleTag(p.tag)) o->AddComponent<game::Fade>()->SetEnabled(false);
  return o;
}

void ApplyTheme(const Theme& t) {
  RenderSettings::Scene().fog = t.fogDensity > 0;
  RenderSettings::Scene().fogColor = t.fog;
  if (t.fogDensity > 0) {
    RenderSettings::Scene().fogStart = 0.15f / t.fogDensity;
    RenderSettings::Scene().fogEnd = 1.0f / t.fogDensity;
  }
  if (Object* cam = Object::FindWithTag("MainCamera"))
    if (auto* c = cam->GetComponent<Camera>()) c->backgroundColor = t.sky;
}

void Build(Object& root, const LevelLayout& l) {
  Palette palette;
  const Meshes& m = SharedMeshes();
  ApplyTheme(l.theme);
  Object* rootp = &root;

  // Paved ground under the course, the surroundings beyond it. The ground is one
  // wide slab so a vehicle that leaves the pavement does not fall.
  Vector2 g = l.theme.groundSize;
  auto* ground = Place("Ground", rootp, {{0, 0, g.y * 0.5f - 20}, {}});
  ground->transform().SetLocalScale({g.x, 1, g.y});
  Mark(ground, SurfaceClass::Ground);
  Draw(ground, m.plane, palette.Get(l.theme.ground), true)->castShadows = false;
  auto* outer = Place("Surroundings", rootp, {{0, kSlabTop, g.y * 0.5f - 20}, {}});
  outer->transform().SetLocalScale({g.x * 6, 1, g.y * 6});
  Mark(outer, SurfaceClass::Surroundings);
  Draw(outer, m.plane, palette.Get(l.theme.surroundings), true)->castShadows = false;
  auto* slab = outer->AddComponent<BoxCollider>();
  slab->size = {1, 4, 1};
  slab->center = {0, -2, 0};

  auto* spawn = Place("Spawn_Point", rootp, l.spawn);
  spawn->SetTag("Spawn_Point");

  auto* finish = ZoneObject("Finish_Point", rootp, l.finish);
  finish->SetTag("Finish_Point");
  Mark(finish, SurfaceClass::FinishMark);
  GroundMark(finish, l.finish.size, palette.Get({0.2f, 0.8f, 0.35f, 1}, 0.35f));
  FinishShape(finish, l.finish.size, palette);
  FinishOutline(finish, l.finish.size);

  for (const auto& ob : l.obstacles) BuildObstacle(rootp, ob, palette);
  for (const auto& p : l.props) BuildProp(rootp, p, palette);
  for (const auto& z : l.failZones) {
    auto* o = ZoneObject("FailZone", rootp, z);
    o->AddComponent<game::LoadRestart>();
    Mark(o, SurfaceClass::Hazard);
    WaterShape(o, z.size);
  }
  if (!l.checkpoints.empty()) {
    for (const auto& c : l.checkpoints) {
      auto* o = ZoneObject("CheckPoint", rootp, c.zone);
      o->AddComponent<game::CheckPointLogic>()->indexno = c.indexno;
      o->AddComponent<game::savepoints>();
      Mark(o, SurfaceClass::Route);
      GroundMark(o, {c.zone.size.x, c.zone.size.y, 0.6f}, palette.Get({0.95f, 0.95f, 0.9f, 1}));
    }
    Object::Create("Checkpoints", rootp)->AddComponent<game::checkpoint>();
  }
  for (const auto& t : l.throwers) {
    auto* o = Shape("Thrower", rootp, t.zone.pose, t.zone.size, m.box, palette.Get({0.95f, 0.75f, 0.1f, 1}), true);
    o->AddComponent<game::forceBlast>()->power = t.power;
    Mark(o, SurfaceClass::Hazard);
    HazardShape(o, palette);
  }
  for (const auto& s : l.switches) {
    auto* linked = BuildProp(rootp, s.linked, palette);
    linked->SetActive(false);
    auto* o = ZoneObject("Switch", rootp, s.zone);
    o->AddComponent<game::ActiveObj>()->LinkedObject = linked;
  }
}

}  // namespace

Prefab LayoutPrefab(std::shared_ptr<const LevelLayout> layout) {
  std::string name = "Level " + std::to_string(layout->index + 1);
  return Prefab{name, [layout](Object& root) { Build(root, *layout); }};
}

namespace {
struct Cached {
  std::shared_ptr<LevelLayout> layout;  // null: missing or bad
  bool proofs = false;                  // its proof drives are read
  Prefab prefab;
};
std::map<int, Cached>& LayoutCache() {
  static std::map<int, Cached> cache;
  return cache;
}
}  // namespace

const LevelLayout* SceneLayout(int levelIndex, bool proofs) {
  auto& cache = LayoutCache();
  auto it = cache.find(levelIndex);
  std::string error;
  if (it == cache.end()) {
    std::optional<LevelLayout> l = LoadLayout(LevelsDir(), levelIndex, proofs, error);
    if (!l) Log::Error("{0}", error);
    Cached c;
    if (l) c.layout = std::make_shared<LevelLayout>(std::move(*l));
    c.proofs = proofs;
    it = cache.emplace(levelIndex, std::move(c)).first;
  } else if (proofs && it->second.layout && !it->second.proofs) {
    // In place: pointers handed out before stay good.
    it->second.proofs = true;
    std::optional<LevelLayout> l = LoadLayout(LevelsDir(), levelIndex, true, error);
    if (l) it->second.layout->proofDrives = std::move(l->proofDrives);
    else Log::Error("{0}", error);
  }
  return it->second.layout.get();
}

Prefab SceneLayoutPrefab(int levelIndex) {
  if (!SceneLayout(levelIndex)) return {};
  Cached& c = LayoutCache()[levelIndex];
  if (!c.prefab) c.prefab = LayoutPrefab(c.layout);
  return c.prefab;
}

void ReplaceSceneLayout(const LevelLayout& layout) {
  LayoutCache().insert_or_assign(layout.index, Cached{std::make_shared<LevelLayout>(layout), true, {}});
}

struct ScopedSceneLayout::Before {
  int index = 0;
  std::optional<Cached> cached;  // none: the level had not been read
};

ScopedSceneLayout::ScopedSceneLayout(const LevelLayout& layout) : before_(std::make_unique<Before>()) {
  before_->index = layout.index;
  auto& cache = LayoutCache();
  if (auto it = cache.find(layout.index); it != cache.end()) before_->cached = std::move(it->second);
  ReplaceSceneLayout(layout);
}

ScopedSceneLayout::~ScopedSceneLayout() {
  auto& cache = LayoutCache();
  if (before_->cached) cache.insert_or_assign(before_->index, std::move(*before_->cached));
  else cache.erase(before_->index);
}

void ForgetSceneLayouts() { LayoutCache().clear(); }

}  // namespace kw::content::levels
