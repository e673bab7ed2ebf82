/*
 * Translates with a plain switch, so 0 or 7 gives 2, the wheel.
 */
#include "game/level/run/ControlScheme.h"

namespace kw::game {

int KitModeOfControl(int control) {
  switch (control) {
    case 1: return 1;
    case 2: return 0;
    default: return 2;
  }
}

}  // namespace kw::game
