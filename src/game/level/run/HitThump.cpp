#include "game/level/run/HitThump.h"

#include <algorithm>

#include "game/level/triggers/FailAndComplete.h"
#include "game/level/props/Fade.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

void HitThump::Awake() { source_ = gameObject().AddComponent<AudioSource>(); }

void HitThump::OnCollisionEnter(const Collision& collision) {
  Object* other = collision.gameObject;
  // An obstacle keeps its Fade after its hit was forgiven and its tag taken away.
  if (!other || !source_ || (!IsObstacleTag(other->tag()) && !other->GetComponent<Fade>())) return;
  static const AudioClipPtr clip = ClipSynth::Thump();
  float strength = std::clamp(collision.relativeVelocity.Magnitude() / 4.0f, 0.35f, 1.0f);
  source_->PlayOneShot(clip, strength * Prefs::GetFloat(keys::kSoundVolume));
  ++thumps_;
}

}  // namespace kw::game
