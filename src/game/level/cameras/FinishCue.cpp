#include "game/level/cameras/FinishCue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/level/cameras/ClearView.h"
#include "game/level/run/finishscript.h"

namespace kw::game {

void FinishCue::LateUpdate() {
  if (!cue) return;
  if (!finish_.Get() || !finish_->activeInHierarchy()) finish_ = Ref<Object>(Object::FindWithTag("Finish_Point"));
  Object* finish = finish_.Get();
  Object* car = fss && fss->CarPlayer ? fss->CarPlayer : nullptr;
  bool driving = fss && fss->driving() && camera && clearView && finish && car;
  if (!driving) {
    if (cue->activeSelf()) cue->SetActive(false);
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
  // Along that way to the free part's edge, less the inset.
  float hw = std::max(clear.w * 0.5f - inset, 0.0f), hh = std::max(clear.h * 0.5f - inset, 0.0f);
  float t = std::min(std::fabs(d.x) > 1e-4f ? hw / std::fabs(d.x) : 1e9f, std::fabs(d.y) > 1e-4f ? hh / std::fabs(d.y) : 1e9f);
  Vector2 pos = clear.center() + d * t;
  if (!cue->activeSelf()) cue->SetActive(true);
  if (auto* rt = cue->GetComponent<RectTransform>()) rt->SetAnchoredPosition({pos.x - root.x, pos.y - root.y});
  pointing_ = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
  if (arrow) arrow->SetLocalRotation(Quaternion::Euler(0, 0, pointing_));
  int metres = static_cast<int>(std::lround(Vector3::Distance(car->transform().position(), at)));
  if (distance && metres != shownMetres_) {
    shownMetres_ = metres;
    distance->text = "Finish " + std::to_string(metres) + " m";
  }
}

}  // namespace kw::game
