#include "game/level/run/HitThump.h"

#include <algorithm>

#include "game/level/triggers/FailAndComplete.h"
#include "game/level/props/Fade.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

void HitThump::Awake() { source_ = gameObject().AddComponent<AudioSource>(); }

void HitThump::OnCollisionEnter(const Collision& collision) {
  Object* other = collision.gameObject;
  // Every layout obstacle has a Fade: one whose hit was forgiven (its tag taken away) and
  // a kerb (never tagged) still thump, softer, as a touch that costs nothing.
  if (!other || !source_) return;
  const bool hit = IsObstacleTag(other->tag());
  if (!hit && !other->GetComponent<Fade>()) return;
  static const AudioClipPtr clip = ClipSynth::Thump();
  float strength = std::clamp(collision.relativeVelocity.Magnitude() / 4.0f, 0.35f, 1.0f) * (hit ? 1.0f : 0.5f);
  source_->PlayOneShot(clip, strength * Prefs::GetFloat(keys::kSoundVolume));
  ++thumps_;
}

}  // namespace kw::game
