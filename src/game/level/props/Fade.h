#pragma once
// Highlight of a forgiven obstacle: once enabled it puts a warning sign above the
// obstacle and blinks it in `fadeColor` (0.3 s of every 0.8 s) until it goes away.
#include "api/engine.h"

namespace kw::game {

class finishscript;

class Fade : public Behaviour {
 public:
  Color fadeColor{1, 0.15f, 0.1f, 1};
  Color objOriginalColor;
  Prefab warningSign;
  finishscript* fss = nullptr;  // the level run, handed over by whoever builds this

  void Start() override;
  void RedColor();
  void OriginalColor();

  KW_METHODS(Fade, {"RedColor", &Fade::RedColor}, {"OriginalColor", &Fade::OriginalColor})

 private:
  MaterialPtr material_;
};

}  // namespace kw::game
