#pragma once
// Keeps the player's vehicle in sight: what of the level stands between the camera and
// the vehicle's roof (a tunnel's roof, a sign gantry, a tall block beside it in the
// top-down view) is drawn see-through while it does, and fades back once it is out of
// the way. Only the picture changes: colliders and the simulation never see it.
#include <vector>

#include "api/carkit.h"
#include "api/engine.h"

namespace kw::game {

class finishscript;

class SeeThrough : public Behaviour {
 public:
  finishscript* fss = nullptr;
  kit::VehicleCamera* vehicleCamera = nullptr;  // its camera and the vehicle's bounds
  float shownAlpha = 0.25f;  // how much of a faded thing still shows
  float fadeRate = 5.0f;     // of the whole fade, per second
  float holdSeconds = 0.5f;  // kept faded this long after it was last in the way, so a
                             // camera at the edge of the way does not make it pulse

  // How much of `r` shows now: 1 as built, down to shownAlpha while it is in the way.
  float Shown(const MeshRenderer* r) const;

  void LateUpdate() override;

 private:
  struct Item {
    Ref<MeshRenderer> renderer;
    float radius = 0;                 // round its transform's position, in metres
    std::vector<MaterialPtr> own;     // as built, kept while faded
    std::vector<MaterialPtr> faded;   // see-through copies, made on the first fade
    float shown = 1;
    float clearFor = 1e9f;            // seconds since it was last in the way
  };
  void Collect(Object* level);
  bool InTheWay(const Item& item, Vector3 eye, const Vector3* targets, int count, Vector3 middle, float reach) const;
  void Apply(Item& item, float shown);

  Ref<Object> level_;
  std::vector<Item> items_;
};

}  // namespace kw::game
