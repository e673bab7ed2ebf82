/*
 * Saves a level number without loading anything, so a later press replaces an earlier one and the
 * last number stands when next opens the garage.
 */
#include "game/menus/levelSelect.h"

#include "game/state/PrefKeys.h"

namespace kw::game {

namespace {
void Write(int number) { Prefs::SetInt(keys::kLevel, number); }
}  // namespace

void levelSelect::level1() { Write(1); }
void levelSelect::level2() { Write(2); }
void levelSelect::level3() { Write(3); }
void levelSelect::level4() { Write(4); }
void levelSelect::level5() { Write(5); }
void levelSelect::level6() { Write(6); }
void levelSelect::level7() { Write(7); }
void levelSelect::level8() { Write(8); }
void levelSelect::level9() { Write(9); }
void levelSelect::next() { SceneManager::LoadScene("garage"); }

}  // namespace kw::game
