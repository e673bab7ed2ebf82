#pragma once
// Marks a checkpoint position; `checkpoint` collects them.
#include "api/engine.h"

namespace kw::game {

class savepoints : public Behaviour {};

}  // namespace kw::game
