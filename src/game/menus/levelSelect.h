#pragma once
// The compact nine-level selection: each button writes a fixed level number (the
// number itself, not an index) to "level"; `next` opens the garage.
#include "api/engine.h"

namespace kw::game {

class levelSelect : public Behaviour {
 public:
  void level1();
  void level2();
  void level3();
  void level4();
  void level5();
  void level6();
  void level7();
  void level8();
  void level9();
  void next();
};

}  // namespace kw::game
