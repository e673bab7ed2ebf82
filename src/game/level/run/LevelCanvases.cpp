/*
 * Switches only the canvases each situation names and leaves the others as they were. The pause,
 * clear and loading canvases are references to the owner's pointers, so one assigned later is seen
 * here too.
 */
#include "game/level/run/LevelCanvases.h"

#include "game/level/run/LevelWidgets.h"

namespace kw::game {

namespace {
bool Up(const Object* o) { return o && o->activeSelf(); }
}  // namespace

void LevelCanvases::ShowCleared(Object* main, Object* failed) {
  ShowObject(clear_, true);
  ShowObject(failed, false);
  ShowObject(main, false);
  ShowObject(pause_, false);
}

void LevelCanvases::ShowFailed(Object* main, Object* failed) {
  ShowObject(main, false);
  ShowObject(failed, true);
}

void LevelCanvases::ShowPaused(Object* main, Object* failed) {
  ShowObject(main, false);
  ShowObject(failed, false);
  ShowObject(pause_, true);
}

void LevelCanvases::ShowDriving(Object* main, Object* failed) {
  ShowObject(main, true);
  ShowObject(failed, false);
  ShowObject(pause_, false);
}

// The failed canvas needs no test of its own, since ShowFailed hides main.
bool LevelCanvases::Driving(Object* main) const {
  return Up(main) && !Up(pause_) && !Up(clear_) && !Up(loading_);
}

}  // namespace kw::game
