/*
 * Forwards the component's Start call to the SDK's static initialiser.
 */
#include "game/analytics/InitGA.h"

namespace kw::game {

void InitGA::Start() { sdk::Analytics::Initialize(); }

}  // namespace kw::game
