#include "game/state/SaveNotice.h"

#include "game/state/PersistentInstance.h"

namespace kw::game {

void SaveNotice::Awake() { KeepFirstInstance(*this, instance.get()); }

void SaveNotice::Update() {
  // Unscaled: a paused level still shows it and takes it away.
  if (auto reason = Prefs::Store().TakeFailure()) {
    if (line) line->text = TextFor(*reason);
    if (box) box->SetActive(true);
    hideAt_ = Time::unscaledTime + kShowSeconds;
  } else if (box && box->activeSelf() && Time::unscaledTime >= hideAt_) {
    box->SetActive(false);
  }
}

}  // namespace kw::game
