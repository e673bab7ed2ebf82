#pragma once
// The line on the ground: a faint ribbon along the ghost's path, built once at the
// level start from the proof drive's poses. It is cut into lengths of its own shade
// that fade with their distance from the player's vehicle, so the stretch at hand reads
// clearly and the far course stays a hint.
#include <memory>
#include <vector>

#include "game/level/ghost/GhostTrack.h"
#include "api/engine.h"

namespace kw::game {

class finishscript;

class GhostTrail : public Behaviour {
 public:
  std::shared_ptr<const GhostTrack> track;
  finishscript* fss = nullptr;
  float width = 0.45f;             // metres
  float lift = 0.015f;             // above the ground, over the bay markings
  float pieceLength = 2.5f;        // metres of path per shade
  Color color{0.55f, 0.9f, 1.0f, 1.0f};
  float nearAlpha = 0.5f, farAlpha = 0.06f;
  float fadeFrom = 3.0f, fadeTo = 28.0f;  // metres from the player's vehicle

  void Start() override;
  void Update() override;

  int pieces() const { return static_cast<int>(centres_.size()); }
  const Mesh* mesh() const { return mesh_.get(); }

 private:
  MeshPtr mesh_;
  std::vector<MaterialPtr> shades_;
  std::vector<Vector3> centres_;
};

}  // namespace kw::game
