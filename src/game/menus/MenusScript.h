#pragma once
// The compact vehicle bar: twelve buttons, each storing a fixed vehicle number (1 to 12,
// where the showroom stores 0-based indices) and loading the level scene at once.
#include <string>

#include "api/engine.h"

namespace kw::game {

class MenusScript : public Behaviour {
 public:
  int level = 0;
  std::string levelname;  // scene to load; replaced at start for levels 1 to 15

  void Start() override;
  void LevelCheck();

  void car1();
  void car2();
  void car3();
  void car4();
  void car5();
  void car6();
  void car7();
  void car8();
  void car9();
  void car10();
  void car11();
  void car12();

 private:
  void Choose(int vehicle);
};

}  // namespace kw::game
