#pragma once
// The keyboard and the window around a level run: Esc pauses and resumes, Enter takes
// the cleared canvas's next level or the failed canvas's restart, the gear presentation
// (mirror, beeper, gear faces) turns whenever the gearbox does (R, the gear button, or
// Down held after a stop), and a window that loses focus while the level is driven
// pauses it (without the pause button's interstitial).
#include "api/engine.h"

namespace kw::game {

class finishscript;

class LevelKeys : public Behaviour {
 public:
  finishscript* fss = nullptr;  // the level run, handed over by whoever builds this
  void Start() override;
  void Update() override;

 private:
  bool focused_ = true;
  int presentedGear_ = 0;
};

}  // namespace kw::game
