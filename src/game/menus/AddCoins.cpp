/*
 * Overwrites the stored coin balance; the old value is not added.
 */
#include "game/menus/AddCoins.h"

#include "game/state/PrefKeys.h"

namespace kw::game {

void AddCoins::AddCoinsNew(int amount) { Prefs::SetInt(keys::kCoins, amount); }

}  // namespace kw::game
