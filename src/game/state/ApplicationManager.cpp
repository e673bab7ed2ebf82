/*
 * Hands a quit request straight to the engine's application service.
 */
#include "game/state/ApplicationManager.h"

namespace kw::game {

void ApplicationManager::Quit() { Application::Quit(); }

}  // namespace kw::game
