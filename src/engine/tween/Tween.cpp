/*
 * Eases transforms from their pose at the call to a target over a duration. Move and Rotate fill
 * an entry through Begin and store it with Add; each AfterLateUpdate then adds the frame's delta
 * time, writes the eased pose and drops entries that have run out. Entries stay in the order they
 * were added, which decides whose value lands last.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace kw::engine {

TweenSystem* TweenSystem::Current() { return Services::Current().tweens; }
void TweenSystem::SetCurrent(TweenSystem* s) { Services::Current().tweens = s; }

float Evaluate(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    // Two parabolas meeting at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
  }
  return t;
}

TweenSystem::Id TweenSystem::Add(Entry e) {
  e.id = nextId_++;
  tweens_.push_back(e);
  return e.id;
}

TweenSystem::Id TweenSystem::Move(Transform& target, Vector3 to, float seconds, Ease ease) {
  Entry e = Begin(target, false, seconds, ease);
  e.fromPos = target.position();
  e.toPos = to;
  return Add(e);
}

TweenSystem::Id TweenSystem::Rotate(Transform& target, Quaternion to, float seconds, Ease ease) {
  Entry e = Begin(target, true, seconds, ease);
  e.fromRot = target.rotation();
  e.toRot = to;
  return Add(e);
}

TweenSystem::Entry TweenSystem::Begin(Transform& target, bool rotate, float seconds, Ease ease) {
  Entry e{};
  e.transform = &target;
  e.owner = Ref<Object>(&target.gameObject());
  e.rotate = rotate;
  // A negative time becomes 0, which jumps to the target at the next AfterLateUpdate.
  e.duration = std::max(seconds, 0.0f);
  e.ease = ease;
  return e;
}

void TweenSystem::Cancel(Id id) { std::erase_if(tweens_, [id](const Entry& e) { return e.id == id; }); }
void TweenSystem::CancelAll(Transform& target) {
  std::erase_if(tweens_, [&target](const Entry& e) { return e.transform == &target; });
}
bool TweenSystem::IsTweening(const Transform& target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&target](const Entry& e) { return e.transform == &target; });
}

void TweenSystem::AfterLateUpdate() {
  const float dt = Time::deltaTime;
  for (auto& e : tweens_) {
    // The transform pointer is raw, so it must not be followed once the owner is gone.
    if (!e.owner) continue;
    e.elapsed += dt;
    // Evaluate clamps, so overshoot still lands on the target: 0.5 s in 0.2 s frames ends at
    // elapsed 0.6 with t = 1.
    float t = e.duration > 0 ? Evaluate(e.ease, e.elapsed / e.duration) : 1.0f;
    if (e.rotate)
      e.transform->SetRotation(Quaternion::Slerp(e.fromRot, e.toRot, t));
    else
      e.transform->SetPosition(Vector3::Lerp(e.fromPos, e.toPos, t));
  }
  std::erase_if(tweens_, [](const Entry& e) { return !e.owner || e.elapsed >= e.duration; });
}

void TweenSystem::OnSceneUnloaded() {
  std::erase_if(tweens_, [](const Entry& e) { return !e.owner || !e.owner->isPersistent(); });
}

}  // namespace kw::engine
