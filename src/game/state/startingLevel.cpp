#include "game/state/startingLevel.h"

namespace kw::game {

void startingLevel::Start() {
  Time::timeScale = 1.0f;
  StartRoutine(Menu5SecsDelay());
}

void startingLevel::activateLevel() { StartRoutine(Menu5SecsDelay()); }

void startingLevel::ShowCaption(size_t index) {
  // A scene with fewer captions than steps shows nothing new rather than reading past
  // the list.
  if (index >= loadingText5secs.size()) {
    Log::Error("Splash caption {0} is missing: the scene sets {1} captions.", index, loadingText5secs.size());
    return;
  }
  if (loadingText) loadingText->text = loadingText5secs[index];
  Log::Info(loadingText5secs[index]);
}

Routine startingLevel::Menu5SecsDelay() {
  for (size_t i = 0; i < 5; ++i) {
    ShowCaption(i);
    co_await Wait(1.0f);
  }
  StartRoutine(loadMainMenu());
}

Routine startingLevel::loadMainMenu() {
  auto load = SceneManager::LoadSceneAsync(mainMenuNumber);
  while (!load->IsDone()) co_await NextFrame();
}

}  // namespace kw::game
