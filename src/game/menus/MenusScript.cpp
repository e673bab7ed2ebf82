/*
 * Turns the stored level into a scene name once at start, so Start must have run before a car
 * button loads whatever levelname holds.
 */
#include "game/menus/MenusScript.h"

#include <string>

#include "game/state/PrefKeys.h"

namespace kw::game {

void MenusScript::Start() {
  level = Prefs::GetInt(keys::kLevel);
  Log::Info("leve{0}", level);
  LevelCheck();
}

// These scenes are named by the bare number, so level 7 gives "7", while 0 or 16 leaves levelname
// as the scene set it.
void MenusScript::LevelCheck() {
  if (level >= 1 && level <= 15) levelname = std::to_string(level);
}

void MenusScript::Choose(int vehicle) {
  Prefs::SetInt(keys::kCar, vehicle);
  SceneManager::LoadScene(levelname);
}

void MenusScript::car1() {
  Log::Info("{0}", levelname);
  Choose(1);
}
void MenusScript::car2() { Choose(2); }
void MenusScript::car3() { Choose(3); }
void MenusScript::car4() { Choose(4); }
void MenusScript::car5() { Choose(5); }
void MenusScript::car6() { Choose(6); }
void MenusScript::car7() { Choose(7); }
void MenusScript::car8() { Choose(8); }
void MenusScript::car9() { Choose(9); }
void MenusScript::car10() { Choose(10); }
void MenusScript::car11() {
  Log::Info("{0}", levelname);
  Choose(11);
}
void MenusScript::car12() { Choose(12); }

}  // namespace kw::game
