#include "game/level/cameras/FinishCue.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "api/carkit.h"
#include "game/level/cameras/ClearView.h"
#include "game/level/run/finishscript.h"

namespace kw::game {

namespace {
float OverlapArea(const Rect& a, const Rect& b) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

Vector2 FinishCue::Place(Rect area, Vector2 size, float gap, Vector2 want, const std::vector<Rect>& keepOff,
                         const Vector2* last) {
  // The centres that put the plate against the area's edge: a rectangle's outline.
  float x0 = area.x + size.x * 0.5f + gap, x1 = area.x + area.w - size.x * 0.5f - gap;
  float y0 = area.y + size.y * 0.5f + gap, y1 = area.y + area.h - size.y * 0.5f - gap;
  if (x0 > x1) x0 = x1 = area.x + area.w * 0.5f;
  if (y0 > y1) y0 = y1 = area.y + area.h * 0.5f;
  const float w = x1 - x0, h = y1 - y0, round = 2 * (w + h);
  auto at = [&](float s) -> Vector2 {  // along the outline, from the bottom left, anticlockwise
    s = std::fmod(std::fmod(s, round) + round, round);
    if (s < w) return {x0 + s, y0};
    if ((s -= w) < h) return {x1, y0 + s};
    if ((s -= h) < w) return {x1 - s, y1};
    return {x0, y1 - (s - w)};
  };
  auto along = [&](Vector2 p) -> float {  // the nearest place on the outline, as a distance along it
    p = {std::clamp(p.x, x0, x1), std::clamp(p.y, y0, y1)};
    float l = p.x - x0, r = x1 - p.x, b = p.y - y0, t = y1 - p.y;
    float m = std::min({l, r, b, t});
    if (m == b) return p.x - x0;
    if (m == r) return w + (p.y - y0);
    if (m == t) return w + h + (x1 - p.x);
    return 2 * w + h + (y1 - p.y);
  };
  if (round <= 0) return {x0, y0};
  auto apart = [&](float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, round - d);
  };
  const float from = along(want), before = last ? along(*last) : from;
  const int steps = std::max(8, static_cast<int>(round / 12));
  // Only what comes near the outline can meet a plate: the rest adds nothing to any
  // cover. A unit's margin stays clear of rounding.
  static thread_local std::vector<Rect> near;
  near.clear();
  const float hx = size.x * 0.5f + 1, hy = size.y * 0.5f + 1;
  for (const Rect& k : keepOff) {
    const float l = k.x, r = k.x + k.w, b = k.y, t = k.y + k.h;
    bool outside = r <= x0 - hx || l >= x1 + hx || t <= y0 - hy || b >= y1 + hy;
    bool inside = l >= x0 + hx && r <= x1 - hx && b >= y0 + hy && t <= y1 - hy;
    if (!outside && !inside) near.push_back(k);
  }
  auto plateAt = [&](Vector2 c) { return Rect{c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y}; };
  // Most frames have a clear place near the wanted one: the places tried cheapest
  // first (the earlier of equals, as one pass in order would pick), the first clear wins.
  static thread_local std::vector<std::pair<float, int>> order;
  order.clear();
  for (int i = 0; i < steps; ++i) {
    float s = round * static_cast<float>(i) / static_cast<float>(steps);
    float cost = apart(s, from) + 0.5f * apart(s, before);
    if (cost < 1e30f) order.emplace_back(cost, i);
  }
  auto clear = [&](int i, Vector2& c) {
    c = at(round * static_cast<float>(i) / static_cast<float>(steps));
    Rect plate = plateAt(c);
    return std::none_of(near.begin(), near.end(), [&](const Rect& k) { return OverlapArea(plate, k) > 0; });
  };
  Vector2 found;
  // The cheapest is mostly clear: no sort for that.
  if (auto first = std::min_element(order.begin(), order.end()); first != order.end() && clear(first->second, found))
    return found;
  std::sort(order.begin(), order.end());
  for (const auto& [cost, i] : order)
    if (clear(i, found)) return found;
  Vector2 least = at(from);
  float leastCover = 1e30f;
  for (int i = 0; i < steps; ++i) {
    float s = round * static_cast<float>(i) / static_cast<float>(steps);
    Vector2 c = at(s);
    Rect plate = plateAt(c);
    float cover = 0;
    for (const Rect& k : near) cover += OverlapArea(plate, k);
    float cost = apart(s, from) + 0.5f * apart(s, before);
    if (cover < leastCover || (cover == leastCover && cost < apart(along(least), from))) leastCover = cover, least = c;
  }
  return least;
}

void FinishCue::KeepOff(Object& car, Vector3 finish, float aspect, Rect root) {
  keepOff_.clear();
  // Rectangle round what of a set of points lies in front of the camera.
  auto box = [&](const Vector3* points, int n, float grow) {
    Vector3 seen[8];
    camera->WorldToViewport(points, n, aspect, seen);
    Rect r{1e9f, 1e9f, -2e9f, -2e9f};
    bool any = false;
    for (int i = 0; i < n; ++i) {
      const Vector3 p = seen[i];
      if (!(p.z > 0.05f)) continue;
      const Vector2 c{root.x + (p.x + 1) * 0.5f * root.w, root.y + (p.y + 1) * 0.5f * root.h};
      any = true;
      float right = std::max(r.x + r.w, c.x), top = std::max(r.y + r.h, c.y);
      r.x = std::min(r.x, c.x), r.y = std::min(r.y, c.y);
      r.w = right - r.x, r.h = top - r.y;
    }
    if (any) keepOff_.push_back({r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow});
  };
  const Transform& t = car.transform();
  Bounds b = fss && fss->vehicleCamera ? fss->vehicleCamera->vehicleBounds() : Bounds{};
  if (b.size.x <= 0) b = {{0, 0.7f, 0}, {1.8f, 1.4f, 4.2f}};
  Vector3 corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i] = t.TransformPoint(b.center + Vector3::Scale(b.size * 0.5f, {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                                                             i & 4 ? 1.0f : -1.0f}));
  box(corners, 8, gap);
  for (Object* o : texts)
    if (o && o->activeInHierarchy())
      if (auto* r = o->GetComponent<RectTransform>()) keepOff_.push_back(r->WorldRect());
  // The route ahead, as rows of boxes the vehicle's width and a little more across: it
  // lies about between the way the vehicle faces and the straight way to the finish,
  // so curves set off anywhere between those two and bend round to the finish.
  const Vector3 here = t.position();
  Vector3 fwd = t.forward();
  fwd.y = 0;
  fwd = fwd.Normalized();
  const float apart = Vector3::Distance(here, finish);
  const float near = b.size.x * 0.5f + routeSide;
  const int pieces = std::max(2, static_cast<int>(std::ceil(std::min(apart, routeAhead) / 1.5f)));
  const float reach = std::min(1.0f, routeAhead / std::max(apart, 1e-3f));
  for (float lean : {0.0f, 0.2f, 0.45f, 0.7f, 1.0f}) {
    const Vector3 bend = here + fwd * (lean * std::min(apart * 0.6f, 15.0f));
    Vector3 p = here;
    for (int k = 1; k <= pieces; ++k) {
      float u = reach * static_cast<float>(k) / static_cast<float>(pieces), v = 1 - u;
      Vector3 q = here * (v * v) + bend * (2 * u * v) + finish * (u * u);
      // Further on the lane may bend more than the guess: the band widens.
      const float side = near + routeWiden * apart * u;
      Vector3 pts[8] = {p + Vector3{side, 0, 0}, p - Vector3{side, 0, 0}, p + Vector3{0, 0, side}, p - Vector3{0, 0, side},
                        q + Vector3{side, 0, 0}, q - Vector3{side, 0, 0}, q + Vector3{0, 0, side}, q - Vector3{0, 0, side}};
      box(pts, 8, 0);
      p = q;
    }
  }
}

void FinishCue::LateUpdate() {
  if (!cue) return;
  if (!finish_.Get() || !finish_->activeInHierarchy()) finish_ = Ref<Object>(Object::FindWithTag("Finish_Point"));
  Object* finish = finish_.Get();
  Object* car = fss && fss->CarPlayer ? fss->CarPlayer : nullptr;
  bool driving = fss && fss->driving() && camera && clearView && finish && car;
  if (!driving) {
    if (cue->activeSelf()) cue->SetActive(false);
    placed_ = false;
    return;
  }
  const Rect root = RectTransform::RootRect(), clear = clearView->clear();
  const float aspect = root.h > 0 ? root.w / root.h : 16.0f / 9.0f;
  const Vector3 at = finish->transform().position();
  Vector3 p = camera->WorldToViewport(at, aspect);
  // The free part in the projection's -1..1.
  auto ndcX = [&](float x) { return (x - root.x) / root.w * 2 - 1; };
  auto ndcY = [&](float y) { return (y - root.y) / root.h * 2 - 1; };
  float x0 = ndcX(clear.x), x1 = ndcX(clear.x + clear.w), y0 = ndcY(clear.y), y1 = ndcY(clear.y + clear.h);
  Vector2 onCanvas{root.x + (p.x + 1) * 0.5f * root.w, root.y + (p.y + 1) * 0.5f * root.h};
  bool inView = p.z > 0 && clearView->Uncovered(onCanvas);
  if (inView) {
    if (cue->activeSelf()) cue->SetActive(false);
    placed_ = false;
    return;
  }
  // The way to it across the picture, from the free part's centre; a point behind the
  // camera points the way its side and height lie.
  Vector2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
  Vector2 d;
  if (p.z > 0) {
    d = {p.x - c.x, p.y - c.y};
  } else {
    Vector3 local = camera->transform().rotation().Inverse() * (at - camera->transform().position());
    d = {local.x / aspect, std::min(local.y, -0.2f * std::fabs(local.z))};
  }
  d = {d.x * root.w * 0.5f, d.y * root.h * 0.5f};  // in canvas units
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len < 1e-4f) d = {0, -1}, len = 1;
  d = d / len;
  // Where that way meets the free part's edge; the plate goes there, or beside it.
  float t = std::min(std::fabs(d.x) > 1e-4f ? clear.w * 0.5f / std::fabs(d.x) : 1e9f,
                     std::fabs(d.y) > 1e-4f ? clear.h * 0.5f / std::fabs(d.y) : 1e9f);
  auto* rt = cue->GetComponent<RectTransform>();
  Rect plate = rt ? rt->WorldRect() : Rect{0, 0, 300, 180};
  KeepOff(*car, at, aspect, root);
  Vector2 pos = Place(clear, {plate.w, plate.h}, gap, clear.center() + d * t, keepOff_, placed_ ? &last_ : nullptr);
  last_ = pos;
  placed_ = true;
  if (!cue->activeSelf()) cue->SetActive(true);
  if (rt) rt->SetAnchoredPosition({pos.x - root.x, pos.y - root.y});
  pointing_ = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
  if (arrow) arrow->SetLocalRotation(Quaternion::Euler(0, 0, pointing_));
  int metres = static_cast<int>(std::lround(Vector3::Distance(car->transform().position(), at)));
  if (distance && metres != shownMetres_) {
    shownMetres_ = metres;
    distance->text = "Finish " + std::to_string(metres) + " m";
  }
}

}  // namespace kw::game
