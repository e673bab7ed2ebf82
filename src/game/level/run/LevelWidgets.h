#pragma once
// Small widget helpers of the level run's halves; a missing scene object is skipped.
#include "api/engine.h"

namespace kw::game {

inline void ShowObject(Object* o, bool on) {
  if (o) o->SetActive(on);
}

inline void ShowSprite(Object* o, const SpritePtr& s) {
  if (auto* img = o ? o->GetComponent<Image>() : nullptr) img->sprite = s;
}

}  // namespace kw::game
