#pragma once
// The ghost of a proof drive: a see-through copy of the player's vehicle (its meshes as
// they are shown, in one translucent finish) that drives the recorded chassis poses by
// interpolation, wheels rolling with the distance and the front ones steering. It sets
// off from the spawn with the level start, so the player follows it, and stops where
// the drive ended, in the finish. It has no collider and no body: it touches nothing,
// triggers nothing and counts for nothing. Near the player's vehicle it fades out, so
// the two never flicker through each other, and near the camera, so it never covers
// the picture.
#include <array>
#include <memory>
#include <vector>

#include "game/level/ghost/GhostTrack.h"
#include "api/engine.h"

namespace kw::game {

class finishscript;

class GhostDriver : public Behaviour {
 public:
  std::shared_ptr<const GhostTrack> track;
  finishscript* fss = nullptr;
  float wheelRadius = 0.32f;
  Color tint{0.62f, 0.88f, 1.0f, 0.42f};     // body, glass and fittings
  Color wheelTint{0.3f, 0.42f, 0.5f, 0.42f};
  float fadeNear = 1.2f, fadeFar = 3.5f;     // metres from the player's vehicle
  float cameraFadeNear = 3.0f, cameraFadeFar = 6.0f;  // metres from the camera

  void Update() override;

  bool built() const { return built_; }
  bool started() const { return started_; }
  // Seconds of the proof drive the ghost stands at (from the level start).
  float driveSeconds() const { return clock_; }
  // Renderers of the copy, for tests.
  int rendererCount() const { return static_cast<int>(renderers_.size()); }

 private:
  struct Wheel {
    Transform* visual = nullptr;
    Vector3 mount;  // the wheel's place on the chassis
    bool front = false;
  };
  bool Build();
  void CopyLook(const Transform& from, Object& to);
  void Place(const GhostTrack::Pose& pose);
  void Fade(const GhostTrack::Pose& pose);

  bool built_ = false, started_ = false;
  float clock_ = 0;
  Vector3 spawn_;
  MaterialPtr body_, wheels_;
  std::vector<MeshRenderer*> renderers_;
  std::array<Wheel, 4> wheel_{};
  int wheelCount_ = 0;
};

}  // namespace kw::game
