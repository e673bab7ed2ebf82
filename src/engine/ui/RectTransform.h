#pragma once
// Layout of a UI object on its canvas, in canvas units (reference 1920 x 1080).
// The object's local position (x, y) is the offset of its pivot from its anchor point
// in the parent rectangle; +y is up, as on screen with the origin at the bottom left.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kw::engine {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class RectTransform : public Component {
 public:
  RectTransform() : Component(Kind::RectTransform) {}
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};
  // Both 0..1 in the parent rectangle; equal anchors place the rect at a point.
  Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  // A row whose ends stay at the screen's edges (driving controls): when above 0 and the
  // anchor is a point, a negative x is measured from edgeSpan / 2 in from the parent's
  // left edge and a positive x from edgeSpan / 2 in from its right edge. On a parent
  // edgeSpan wide that is the centre; on a wider one each side keeps its distance to
  // its own edge, and positions copied between siblings keep their meaning.
  float edgeSpan = 0;
  // Multiplies this object's size and its offset from the anchor: set by the layout on a
  // screen's frame or dialog so controls grow with the player's text size.
  float zoom = 1;

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // The rectangle in canvas units; a stretched anchor adds the parent's span. An object
  // holding a Canvas, or the top of a tree, spans the whole canvas (RootRect()).
  Rect WorldRect() const;
  // This rectangle inside a given parent rectangle (layout passes that walk down).
  Rect RectInParent(const Rect& parentRect) const { return RectInParent(parentRect, zoom); }
  // The same at another zoom (the layout trying sizes).
  Rect RectInParent(const Rect& parentRect, float atZoom) const;
  // The whole canvas for the current screen: Canvas::CanvasSize(Screen size) units.
  static Rect RootRect();
};

}  // namespace kw::engine
