#pragma once
// The paged level grid: 432 level buttons, 24 to a page over 18 pages that share the
// 24 slots of page 0. Opens on the page of the last chosen level, unlocks up to the
// player's progress ("clear", one more once "Once" is set), and loads the level scene
// of the pressed button, whose object name is its level number.
#include <vector>

#include "api/engine.h"

namespace kw::game {

class levenew : public Behaviour {
 public:
  static constexpr int kPerPage = 24;
  static constexpr int kPages = 18;
  static constexpr int kButtons = kPerPage * kPages;  // 432
  static constexpr int kInterstitialAboveLevel = 30;

  std::vector<Ref<Image>> img;  // lock overlay of button k + 1, filled at start
  Ref<Object> LoadingObj;
  Ref<AudioSource> AudioSrce;   // the click
  std::vector<Ref<Button>> btn;  // in level order
  Ref<Text> Coinss;
  int Clearupto = 0;  // highest button unlocked by progress
  int index = 0;      // the page shown, 0 to 17
  // Loop counters and the shown page's bounds.
  int j = 0, tmp = 0, b = 0, q = 0, e = 0;
  int temp1 = 0, temp2 = 0, temp3 = 0;
  Vector2 POs1;

  void Start() override;
  void NExtLEvel();
  void PreviouisLEvel();
  void levelclickall();
  void play();
  void back();
  void CheckIndexStart();
  void LevelLogicPos();
  void Locking();

 private:
  void ShowPage();
  void Click();
};

}  // namespace kw::game
