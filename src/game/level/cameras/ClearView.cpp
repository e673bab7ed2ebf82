/*
 * Finds the largest part of the frame free of shown covers and hands it to the vehicle camera as
 * fractions of the screen. Update gathers the covers' rectangles each frame but repeats the costly
 * search only when they or the frame differ from seen_ and seenArea_, the same snapshot Uncovered
 * answers from.
 */
#include "game/level/cameras/ClearView.h"

#include <algorithm>

namespace kw::game {

namespace {
bool Same(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
// Strict comparisons: rectangles that only share an edge do not overlap, so the free part may lie
// flush against a cover.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

Rect ClearView::Largest(Rect area, const std::vector<Rect>& covers) {
  // A largest free rectangle has each side on the area's edge or on a cover's edge.
  std::vector<float> xs = {area.x, area.x + area.w}, ys = {area.y, area.y + area.h};
  // Edges outside the area move onto its border, so no candidate reaches beyond it; the duplicates
  // this makes are dropped below.
  auto inside = [](float v, float lo, float hi) { return std::clamp(v, lo, hi); };
  for (const Rect& c : covers) {
    xs.push_back(inside(c.x, area.x, area.x + area.w));
    xs.push_back(inside(c.x + c.w, area.x, area.x + area.w));
    ys.push_back(inside(c.y, area.y, area.y + area.h));
    ys.push_back(inside(c.y + c.h, area.y, area.y + area.h));
  }
  for (auto* v : {&xs, &ys}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  // For a 100 by 50 area with a 20 by 50 cover at its left, xs is 0, 20, 100 and ys is 0, 50. The
  // spans from 0 hit the cover, and 20 to 100 wins with 80 x 50 = 4000.
  Rect best{area.x, area.y, 0, 0};
  float bestArea = 0;
  for (size_t i = 0; i < xs.size(); ++i)
    for (size_t j = i + 1; j < xs.size(); ++j) {
      float w = xs[j] - xs[i];
      // Even at full height this width could not beat the best so far.
      if (w * area.h <= bestArea) continue;
      for (size_t k = 0; k < ys.size(); ++k)
        for (size_t l = ys.size() - 1; l > k; --l) {
          float h = ys[l] - ys[k];
          if (w * h <= bestArea) break;  // shorter ones from here on
          Rect r{xs[i], ys[k], w, h};
          if (std::none_of(covers.begin(), covers.end(), [&](const Rect& c) { return Overlap(r, c); })) {
            best = r;
            bestArea = w * h;
            break;
          }
        }
    }
  return best;
}

Rect ClearView::clearOfScreen() const {
  Rect root = RectTransform::RootRect();
  if (root.w <= 0 || root.h <= 0) return {0, 0, 1, 1};
  return {(clear_.x - root.x) / root.w, (clear_.y - root.y) / root.h, clear_.w / root.w, clear_.h / root.h};
}

bool ClearView::Uncovered(Vector2 p) const {
  return seenArea_.Contains(p) && std::none_of(seen_.begin(), seen_.end(), [&](const Rect& c) { return c.Contains(p); });
}

void ClearView::Update() {
  auto* rt = frame ? frame->GetComponent<RectTransform>() : nullptr;
  Rect area = rt ? rt->WorldRect() : RectTransform::RootRect();
  std::vector<Rect> shown;
  auto take = [&](const std::vector<Object*>& list) {
    for (Object* o : list)
      if (o && o->activeInHierarchy())
        if (auto* r = o->GetComponent<RectTransform>()) shown.push_back(r->WorldRect());
  };
  take(covers);
  if (vehicleCamera && vehicleCamera->view == kit::CameraView::TopDown) take(coversFromAbove);
  // The sizes must be compared before std::equal, which reads as many entries of seen_ as shown
  // has.
  bool same = Same(area, seenArea_) && shown.size() == seen_.size() &&
              std::equal(shown.begin(), shown.end(), seen_.begin(), Same);
  if (!same) {
    seen_ = shown;
    seenArea_ = area;
    clear_ = Largest(area, shown);
    // With the frame wholly covered Largest returns an empty rectangle; the camera gets the whole
    // frame instead.
    if (clear_.w <= 0 || clear_.h <= 0) clear_ = area;
  }
  if (vehicleCamera) vehicleCamera->clearView = clearOfScreen();
}

}  // namespace kw::game
