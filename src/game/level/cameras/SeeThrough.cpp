/*
 * Fades the level's objects that come between the camera and the vehicle, and brings them back
 * afterwards. Collect lists a level's candidate renderers with a bounding radius; each LateUpdate
 * draws sight lines to the vehicle's roof, asks InTheWay about each item and lets Apply move its
 * opacity one step. Apply works on transparent copies of the materials and keeps the originals in
 * the item to put back at full opacity.
 */
#include "game/level/cameras/SeeThrough.h"

#include <algorithm>
#include <cmath>

#include "game/level/run/finishscript.h"

namespace kw::game {

namespace {

// Whether the segment a-b meets the box (the slab test).
bool SegmentMeetsBox(Vector3 a, Vector3 b, const Bounds& box) {
  const Vector3 lo = box.min(), hi = box.max(), d = b - a;
  // The fractions of the segment inside every slab so far. Along x from 0 to 10, a box from 4 to 6
  // leaves 0.4 to 0.6; if another axis then gives 0.7 to 0.9, t0 passes t1 and the segment misses.
  float t0 = 0, t1 = 1;
  const float from[3] = {a.x, a.y, a.z}, dir[3] = {d.x, d.y, d.z}, mins[3] = {lo.x, lo.y, lo.z},
              maxs[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    // Parallel to this slab: dividing would blow up, and the segment is either between the two
    // planes all along or never.
    if (std::fabs(dir[i]) < 1e-7f) {
      if (from[i] < mins[i] || from[i] > maxs[i]) return false;
      continue;
    }
    float n = (mins[i] - from[i]) / dir[i], f = (maxs[i] - from[i]) / dir[i];
    if (n > f) std::swap(n, f);
    t0 = std::max(t0, n);
    t1 = std::min(t1, f);
    if (t0 > t1) return false;
  }
  return true;
}

float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
  const Vector3 d = b - a;
  const float len2 = Vector3::Dot(d, d);
  // A segment of no length counts as the point a.
  const float t = len2 > 1e-9f ? Mathf::Clamp01(Vector3::Dot(p - a, d) / len2) : 0.0f;
  return Vector3::Distance(p, a + d * t);
}

// One such material is enough, and a null one counts too, which keeps the renderer out of items_.
bool SeeThroughAlready(const MeshRenderer& r) {
  for (const MaterialPtr& m : r.materials)
    if (!m || m->transparent || m->color().a < 0.999f) return true;
  return false;
}

}  // namespace

void SeeThrough::Collect(Object* level) {
  items_.clear();
  level_ = Ref<Object>(level);
  if (!level) return;
  for (MeshRenderer* r : level->GetComponentsInChildren<MeshRenderer>(true)) {
    // Fixed ground and flat marks on it never stand in the way; glass already lets
    // the view through.
    if (r->isStatic || !r->castShadows || !r->mesh || r->materials.empty() || SeeThroughAlready(*r)) continue;
    const Bounds& b = r->mesh->cachedBounds();
    const Vector3 s = r->transform().lossyScale();
    const Vector3 scaledCentre = Vector3::Scale(b.center, s), scaledSize = Vector3::Scale(b.size, s);
    Item item;
    item.renderer = Ref<MeshRenderer>(r);
    // A sphere about the pivot that holds the box however the object turns: a centre 1 away and a
    // diagonal of 4 give 1 + 2 = 3.
    item.radius = scaledCentre.Magnitude() + scaledSize.Magnitude() * 0.5f;
    items_.push_back(std::move(item));
  }
}

bool SeeThrough::InTheWay(const Item& item, Vector3 eye, const Vector3* targets, int count, Vector3 middle,
                          float reach) const {
  // Not checked for null here or in Apply: LateUpdate skips items whose renderer is gone.
  const MeshRenderer* r = item.renderer.Get();
  const Transform& t = r->transform();
  // Far from every sight line: nothing to work out.
  if (DistanceToSegment(t.position(), eye, middle) > item.radius + reach) return false;
  // In the mesh's own space the box is axis-aligned, as the slab test needs.
  const Vector3 localEye = t.InverseTransformPoint(eye);
  const Bounds& box = r->mesh->cachedBounds();
  for (int i = 0; i < count; ++i)
    if (SegmentMeetsBox(localEye, t.InverseTransformPoint(targets[i]), box)) return true;
  return false;
}

void SeeThrough::Apply(Item& item, float shown) {
  MeshRenderer* r = item.renderer.Get();
  item.shown = shown;
  if (shown >= 1.0f) {
    // Only if it still wears the copies; materials set by other code in the meantime are left in
    // place.
    if (!item.faded.empty() && r->materials == item.faded) r->materials = item.own;
    return;
  }
  // Someone else gave it new paint (a hit's blink): fade that one.
  if (r->materials != item.faded) {
    item.own = r->materials;
    item.faded.clear();
    for (const MaterialPtr& m : item.own) {
      MaterialPtr copy = m->Copy();
      copy->transparent = true;
      copy->solidShadow = true;  // still shades what is under it
      item.faded.push_back(std::move(copy));
    }
    r->materials = item.faded;
  }
  for (size_t i = 0; i < item.faded.size(); ++i) {
    // Starts from the original's alpha, not the copy's, so repeated steps do not multiply up: 0.8
    // at shown 0.5 is 0.4 each time.
    Color c = item.own[i]->color();
    c.a *= shown;
    item.faded[i]->SetColor(c);
  }
}

float SeeThrough::Shown(const MeshRenderer* r) const {
  for (const Item& item : items_)
    if (item.renderer.Get() == r) return item.shown;
  return 1.0f;
}

void SeeThrough::LateUpdate() {
  Object* level = fss ? fss->LevelObj : nullptr;
  // A destroyed level can leave both sides null, so the second test clears the items left from it.
  if (level != level_.Get() || (!level && !items_.empty())) Collect(level);
  if (items_.empty()) return;

  // The sight lines: from the camera to the middle and the corners of the vehicle's roof.
  kit::CarController* car = kit::CarKit::GetPlayerVehicle();
  Vector3 targets[5];
  // Stays 0 without a vehicle, an active camera or usable bounds; nothing is then in the way and
  // faded items come back.
  int count = 0;
  Vector3 eye, middle;
  float reach = 0;
  if (car && vehicleCamera && vehicleCamera->gameObject().activeInHierarchy()) {
    const Bounds b = vehicleCamera->vehicleBounds();
    if (b.size.x > 0 && b.size.z > 0) {
      const Transform& ct = car->transform();
      const float top = b.max().y, dx = b.size.x * 0.35f, dz = b.size.z * 0.35f;
      const Vector3 roof[5] = {{b.center.x, top, b.center.z},
                               {b.center.x - dx, top, b.center.z - dz},
                               {b.center.x + dx, top, b.center.z - dz},
                               {b.center.x - dx, top, b.center.z + dz},
                               {b.center.x + dx, top, b.center.z + dz}};
      for (const Vector3& p : roof) targets[count++] = ct.TransformPoint(p);
      eye = vehicleCamera->transform().position();
      middle = ct.TransformPoint(b.center);
      // No roof point is farther from the middle than half the diagonal, so InTheWay can first
      // test the one line to the middle in place of all five.
      reach = b.size.Magnitude() * 0.5f;
    }
  }
  // The whole fade takes 1 / fadeRate seconds whatever shownAlpha is: at rate 4 and alpha 0.25,
  // the 0.75 between goes at 3 a second, in a quarter second.
  const float step = fadeRate * (1.0f - shownAlpha) * Time::deltaTime;
  for (Item& item : items_) {
    MeshRenderer* r = item.renderer.Get();
    if (!r) continue;
    const bool inTheWay =
        count > 0 && r->gameObject().activeInHierarchy() && InTheWay(item, eye, targets, count, middle, reach);
    // Time since it last blocked a line. It stays faded until holdSeconds have passed, so brief
    // gaps do not make it flicker.
    item.clearFor = inTheWay ? 0.0f : item.clearFor + Time::deltaTime;
    const float want = item.clearFor < holdSeconds ? shownAlpha : 1.0f;
    // MoveTowards lands exactly on its target, so settled items stop here and their materials are
    // not touched.
    if (item.shown == want) continue;
    Apply(item, Mathf::MoveTowards(item.shown, want, step));
  }
}

}  // namespace kw::game
