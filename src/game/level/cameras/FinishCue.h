#pragma once
// While the finish is out of sight (behind the camera, off the screen, or under the
// HUD), an arrow on a plate at the edge of the picture's free part points the way to
// it and says how far it is ("Finish 34 m"). The plate sits on that edge as near as it
// can to where the way to the finish leaves the picture, but never over the vehicle or
// the way ahead of it (from the way the vehicle faces round to the finish), which it
// would hide just where the player looks.
#include <vector>

#include "api/engine.h"

namespace kw::game {

class ClearView;
class finishscript;

class FinishCue : public Behaviour {
 public:
  finishscript* fss = nullptr;
  ClearView* clearView = nullptr;
  Camera* camera = nullptr;
  Object* cue = nullptr;         // on the HUD's canvas, anchored at its bottom left
  Transform* arrow = nullptr;    // turned to point, from pointing right
  Text* distance = nullptr;
  float gap = 16;                // canvas units between the plate and the free part's edge
  float routeAhead = 30;         // metres of the route ahead of the vehicle the plate keeps off
  std::vector<Object*> texts;    // on the HUD, kept off while they show (the level's hint)
  float routeSide = 1.0f;        // metres either side of the vehicle's width, likewise
  float routeWiden = 0.1f;       // and more by this much a metre further on

  // Where the cue points, degrees counter-clockwise from the right (valid while shown).
  float pointing() const { return pointing_; }
  // What the plate keeps off, in canvas units, as of the last frame it was placed.
  const std::vector<Rect>& keptOff() const { return keepOff_; }
  void LateUpdate() override;

  // Where on the edge of `area` a plate of `size` goes: the place nearest to `want` (a
  // point on that edge) whose plate overlaps none of `keepOff`, leaning to `last` (the
  // place before, if any) so it does not hop between equals; if every place overlaps,
  // the one that overlaps least. Centres, in canvas units.
  static Vector2 Place(Rect area, Vector2 size, float gap, Vector2 want, const std::vector<Rect>& keepOff,
                       const Vector2* last);

 private:
  void KeepOff(Object& car, Vector3 finish, float aspect, Rect root);

  Ref<Object> finish_;
  float pointing_ = 0;
  int shownMetres_ = -1;
  bool placed_ = false;
  Vector2 last_;
  std::vector<Rect> keepOff_;
};

}  // namespace kw::game
