#pragma once
// Widget target: ends the application.
#include "api/engine.h"

namespace kw::game {

class ApplicationManager : public Behaviour {
 public:
  void Quit();
};

}  // namespace kw::game
