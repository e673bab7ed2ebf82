#pragma once
// The part of the screen the level's HUD leaves free for the view: the largest
// rectangle of the HUD's frame that none of the shown panels, buttons and driving
// controls covers. The level camera composes its views in it and the finish cue runs
// along its edge.
#include <vector>

#include "api/carkit.h"
#include "api/engine.h"

namespace kw::game {

class ClearView : public Behaviour {
 public:
  kit::VehicleCamera* vehicleCamera = nullptr;
  Object* frame = nullptr;       // where the HUD's controls may be
  std::vector<Object*> covers;   // what lies over the picture while it is shown
  // Covers only in the top-down view, where the vehicle may come anywhere in the picture
  // (in the chase views it stays low, under what lies along the top).
  std::vector<Object*> coversFromAbove;

  // The free part in canvas units.
  Rect clear() const { return clear_; }
  // The same, 0..1 of the screen from its bottom left.
  Rect clearOfScreen() const;
  // Whether a point of the canvas is in the frame and under none of the shown covers
  // (it may lie outside the largest free rectangle: beside a control, say).
  bool Uncovered(Vector2 p) const;

  void Start() override { Update(); }
  void Update() override;

  // The largest rectangle of `area` that overlaps none of `covers`.
  static Rect Largest(Rect area, const std::vector<Rect>& covers);

 private:
  Rect clear_{0, 0, 1920, 1080};
  std::vector<Rect> seen_;
  Rect seenArea_;
};

}  // namespace kw::game
