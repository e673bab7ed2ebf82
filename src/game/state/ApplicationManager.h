#pragma once
// Widget target: ends the application.
#include "platform/engine.h"

namespace kw::game {

class ApplicationManager : public Behaviour {
 public:
  void Quit();
};

}  // namespace kw::game
