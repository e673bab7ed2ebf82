#pragma once
// The splash countdown: five captions one second apart, then the main menu loads in
// the background.
#include <string>
#include <vector>

#include "api/engine.h"

namespace kw::game {

class startingLevel : public Behaviour {
 public:
  int mainMenuNumber = 1;                     // build index of the main menu
  Text* loadingText = nullptr;                // shows the captions
  std::vector<std::string> loadingText5secs;  // at least five captions

  void Start() override;
  // Starts the countdown once more, beside any that is running.
  void activateLevel();
  Routine Menu5SecsDelay();
  Routine loadMainMenu();

 private:
  void ShowCaption(size_t index);
};

}  // namespace kw::game
