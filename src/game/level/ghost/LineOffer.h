#pragma once
// On the failed canvas: each time the canvas comes up in a run, that is one failure of
// the level (whatever presented it: the fatal hit, a fail zone, a respawn failure);
// from the second failure in a row it shows the "Show the line" button.
#include <functional>

#include "api/engine.h"

namespace kw::game {

class finishscript;

class LineOffer : public Behaviour {
 public:
  finishscript* fss = nullptr;
  Object* ShowTheLine = nullptr;  // the button
  // Told whether the button is offered, to lay out the canvas's buttons.
  std::function<void(bool offered)> onOffer;

  void OnEnable() override;

 private:
  bool counted_ = false;  // one failure per run
};

}  // namespace kw::game
