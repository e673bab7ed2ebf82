/*
 * Trigger events keep a count of the Player colliders inside, and Paint recolours the outline only
 * when isLit gives a new answer. Update watches for the vehicle's finish latch and sets parked_
 * for good, which ends its own polling.
 */
#include "game/level/props/FinishBay.h"

#include "game/level/triggers/FailAndComplete.h"
#include "game/level/run/finishscript.h"

namespace kw::game {

void FinishBay::Start() {
  fss_ = Ref<finishscript>(FindObjectOfType<finishscript>());
  shownLit_ = true;  // so the first paint happens
  Paint();
}

void FinishBay::Paint() {
  bool on = isLit();
  if (!outline || on == shownLit_) return;
  shownLit_ = on;
  outline->SetColor(on ? litColor : idleColor);
  outline->emission = on ? litGlow : idleGlow;
}

void FinishBay::OnTriggerEnter(Collider& other) {
  // A count rather than a flag: a vehicle with several tagged colliders enters once for each, and
  // one leaving must not empty the bay.
  if (other.gameObject().CompareTag("Player")) ++inside_;
  Paint();
}

void FinishBay::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player") && inside_ > 0) --inside_;
  Paint();
}

// Parked: the vehicle's finish latch is set and the level has not failed.
void FinishBay::Update() {
  if (parked_) return;
  finishscript* fs = fss_.Get();
  auto* judge = fs && fs->CarPlayer ? fs->CarPlayer->GetComponent<FailAndComplete>() : nullptr;
  Object* failed = finishscript::FailedCanvas.Get();
  if (judge && judge->onceTimeFailAndComp && !(failed && failed->activeSelf()) && inside_ > 0) {
    parked_ = true;
    Paint();
  }
}

}  // namespace kw::game
