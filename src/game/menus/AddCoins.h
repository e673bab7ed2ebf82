#pragma once
// Widget target: sets the coin balance to an amount.
#include "api/engine.h"

namespace kw::game {

class AddCoins : public Behaviour {
 public:
  void AddCoinsNew(int amount);
};

}  // namespace kw::game
