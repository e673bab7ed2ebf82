/*
 * Passes the button's build index unchanged to the scene manager.
 */
#include "game/state/MainMenu.h"

namespace kw::game {

void MainMenu::OnPressButton(int sceneIndex) { SceneManager::LoadScene(sceneIndex); }

}  // namespace kw::game
