#pragma once
// Moving and turning transforms to a target over a duration. Tweens advance once per
// frame after LateUpdate by scaled time; a tween started while another runs on the same
// transform does not stop it (the later one's value lands last each frame).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/EngineService.h"
#include "engine/core/Object.h"

namespace kw::engine {

enum class Ease { Linear, InOutQuad, OutQuad, OutCubic };

float Evaluate(Ease ease, float t);  // t in 0..1

class TweenSystem : public EngineService {
 public:
  using Id = uint64_t;
  // World position and rotation targets. The default easing is a gentle in-out.
  Id Move(Transform& target, Vector3 to, float seconds, Ease ease = Ease::InOutQuad);
  Id Rotate(Transform& target, Quaternion to, float seconds, Ease ease = Ease::InOutQuad);
  Id Rotate(Transform& target, Vector3 toEuler, float seconds, Ease ease = Ease::InOutQuad) {
    return Rotate(target, Quaternion::Euler(toEuler), seconds, ease);
  }
  void Cancel(Id id);
  void CancelAll(Transform& target);
  bool IsTweening(const Transform& target) const;
  size_t activeCount() const { return tweens_.size(); }

  void AfterLateUpdate() override;
  void OnSceneUnloaded() override;

  // The system the running game uses (null when none was added).
  static TweenSystem* Current();
  static void SetCurrent(TweenSystem* system);

 private:
  struct Entry {
    Id id;
    Transform* transform;
    Ref<Object> owner;  // the tween ends if its object is destroyed
    bool rotate;
    Vector3 fromPos, toPos;
    Quaternion fromRot, toRot;
    float duration, elapsed;
    Ease ease;
  };
  static Entry Begin(Transform& target, bool rotate, float seconds, Ease ease);
  Id Add(Entry e);
  std::vector<Entry> tweens_;
  Id nextId_ = 1;
};

// The game's entry points.
struct Tween {
  static TweenSystem::Id Move(Transform& t, Vector3 to, float seconds) {
    auto* s = TweenSystem::Current();
    return s ? s->Move(t, to, seconds) : 0;
  }
  static TweenSystem::Id Rotate(Transform& t, Vector3 toEuler, float seconds) {
    auto* s = TweenSystem::Current();
    return s ? s->Rotate(t, toEuler, seconds) : 0;
  }
  static TweenSystem::Id Rotate(Transform& t, Quaternion to, float seconds) {
    auto* s = TweenSystem::Current();
    return s ? s->Rotate(t, to, seconds) : 0;
  }
};

}  // namespace kw::engine
