#pragma once
// The per-scene sound applier: when its scene starts it lets the sound play again and
// the clock run, then applies the stored sound switch ("Sound" 2 silences everything).
#include "api/engine.h"

namespace kw::game {

class manager : public Behaviour {
 public:
  int awaz = 0;  // "Sound" as read at start

  void Start() override;
  void soundcheck();
};

}  // namespace kw::game
