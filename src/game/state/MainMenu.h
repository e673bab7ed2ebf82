#pragma once
// Widget targets: a button bound to OnPressButton loads the scene with that build index.
#include "api/engine.h"

namespace kw::game {

class MainMenu : public Behaviour {
 public:
  void OnPressButton(int sceneIndex);
};

}  // namespace kw::game
