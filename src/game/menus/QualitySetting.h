#pragma once
// The settings panel's picture quality: one button that steps through Auto (the
// renderer follows the machine's speed), Low, Medium and High and shows the choice as
// its caption. The choice is stored under "graphics" and applies at once.
#include <string>

#include "api/engine.h"
#include "api/engine/quality.h"

namespace kw::game {

class QualitySetting : public Behaviour {
 public:
  Ref<Button> button;
  Ref<Text> caption;

  void Awake() override;
  void Start() override;
  // The next choice, stored and applied.
  void Next();
  // The stored choice, given to the renderer; a value that is none of the four is
  // named in the log and Auto is used (the store keeps it until the player chooses).
  static QualityChoice ApplyStored();

 private:
  void Show();
  bool hooked_ = false;
};

}  // namespace kw::game
