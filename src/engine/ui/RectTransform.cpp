/*
 * Turns anchors, pivot, size and local position into a rectangle in canvas units. WorldRect climbs
 * to the nearest ancestor with a RectTransform and asks for its rectangle first, so results flow
 * from the canvas down, each level passing through RectInParent. Nothing is kept between calls: a
 * moved parent or resized screen shows in the next one.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"

namespace kw::engine {

Vector2 RectTransform::anchoredPosition() const {
  Vector3 p = transform().localPosition();
  return {p.x, p.y};
}
void RectTransform::SetAnchoredPosition(Vector2 p) {
  Vector3 l = transform().localPosition();
  transform().SetLocalPosition({p.x, p.y, l.z});
}

Rect RectTransform::RootRect() {
  Vector2 size = Canvas::CanvasSize(static_cast<float>(std::max(1, Screen::width())),
                                    static_cast<float>(std::max(1, Screen::height())));
  return {0, 0, size.x, size.y};
}

Rect RectTransform::WorldRect() const {
  // A canvas is driven to the screen; anything else lays out inside the nearest
  // rectangle above it, or the canvas when none.
  if (gameObject().GetComponent<Canvas>()) return RootRect();
  Rect parentRect = RootRect();
  for (Object* p = gameObject().parent(); p; p = p->parent()) {
    if (p->GetComponent<Canvas>()) break;
    if (auto* prt = p->GetComponent<RectTransform>()) {
      parentRect = prt->WorldRect();
      break;
    }
  }
  return RectInParent(parentRect);
}

Rect RectTransform::RectInParent(const Rect& parentRect, float atZoom) const {
  float ax0 = parentRect.x + parentRect.w * anchorMin.x, ax1 = parentRect.x + parentRect.w * anchorMax.x;
  float ay0 = parentRect.y + parentRect.h * anchorMin.y, ay1 = parentRect.y + parentRect.h * anchorMax.y;
  Vector2 pos = anchoredPosition() * atZoom;
  // Equal anchors give exactly equal edges, so the float comparison holds. With edgeSpan 1920 on a
  // parent 2400 wide at x 0, an offset of -700 counts from 960 and lands at 260, while +700 counts
  // from 1440 and lands at 2140. An offset of 0 keeps its ordinary anchor.
  if (edgeSpan > 0 && ax0 == ax1 && pos.x != 0) {
    ax0 = ax1 = pos.x < 0 ? parentRect.x + edgeSpan * 0.5f : parentRect.x + parentRect.w - edgeSpan * 0.5f;
  }
  float w = (ax1 - ax0) + sizeDelta.x * atZoom, h = (ay1 - ay0) + sizeDelta.y * atZoom;
  float pivotX = ax0 + (ax1 - ax0) * pivot.x + pos.x;
  float pivotY = ay0 + (ay1 - ay0) * pivot.y + pos.y;
  return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

}  // namespace kw::engine
