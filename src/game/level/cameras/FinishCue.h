#pragma once
// While the finish is out of sight (behind the camera, off the screen, or under the
// HUD), an arrow at the edge of the picture's free part points the way to it and says
// how far it is ("Finish 34 m").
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
  float inset = 110;             // canvas units from the free part's edge to the cue's centre

  // Where the cue points, degrees counter-clockwise from the right (valid while shown).
  float pointing() const { return pointing_; }
  void LateUpdate() override;

 private:
  Ref<Object> finish_;
  float pointing_ = 0;
  int shownMetres_ = -1;
};

}  // namespace kw::game
