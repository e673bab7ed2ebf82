#pragma once
// Third-person camera on the kit's player vehicle: behind it by `distance`, raised by
// `height`, looking down by `pitch` degrees, turning after the car smoothly. With
// `measureFromBounds` the distance counts from the vehicle's rear and the height from
// its roof (its drawn bounds), so a bus is framed as a hatchback is; otherwise both
// count from the vehicle's origin. With `orbit` on, a drag on `orbitArea` (or the
// secondary mouse button) swings it around the car; a few seconds after the last drag
// it drifts back behind. The view chooses between this chase view, a higher one
// further back, and a top-down view over the vehicle; changes glide.
// The camera rides with the vehicle: only its heading and its place relative to the
// vehicle are smoothed, so the vehicle does not fall behind or swing side-on after a
// turn. The views are composed for `clearView`, the part of the screen a HUD leaves
// free: the picture's centre moves there (the camera's lens shift), and the top-down
// view rises until the vehicle, the way ahead of it and, once near, the `goal` fit in,
// up to a height that keeps the vehicle readable (beyond, the frame slides the way
// the vehicle goes), and does not climb when the vehicle reverses; once the goal is
// close ahead it turns to the goal's axis.
#include "api/engine.h"

namespace kw::kit {
class CarController;
}

namespace kw::kit {

enum class CameraView { Chase = 0, HighChase = 1, TopDown = 2 };
inline constexpr int kCameraViewCount = 3;

class VehicleCamera : public engine::Behaviour {
 public:
  float distance = 3.5f;  // metres behind the car (its rear with measureFromBounds)
  float height = 2.3f;    // metres above the car's origin (its roof with measureFromBounds)
  bool measureFromBounds = false;
  CameraView view = CameraView::Chase;
  // The high chase view and the top-down view, from the rear and the roof.
  float highDistance = 6.5f, highHeight = 4.5f, highPitch = 34.0f;
  float topHeight = 12.0f;  // above the roof, at the least
  float topAhead = 12.0f;   // metres of the way ahead in sight at rest
  float topAheadTime = 1.2f, topAheadMax = 22.0f;  // more at speed: seconds of driving, up to
  float topMargin = 2.0f;   // metres round what the top-down view takes in
  float topGlide = 2.5f;    // how fast its frame follows, per second
  float topMinShare = 0.16f;  // the vehicle's length, at the least, of the picture's height
  // Reversing, the view looks topBehind metres behind at rest (the player corrects by
  // small moves, near what they aim at) and keeps the height it had going forward, so
  // the vehicle reads at the scale it was driven at; it rises only as far as the
  // vehicle and topBehind metres behind it need, and slides to show them.
  float topBehind = 5.0f;
  // A box (its collider's footprint) the top-down view takes in once it is within
  // goalReach metres of the vehicle: the finish.
  engine::Ref<engine::BoxCollider> goal;
  float goalReach = 40.0f;
  // The top-down picture turns to the goal's axis once the goal is within goalAlignNear
  // metres ahead or behind the vehicle, or within goalAlignReach with the vehicle lined
  // up on that axis.
  float goalAlignNear = 9.0f, goalAlignReach = 20.0f;
  // The free part of the screen, 0..1 from the bottom left; changes glide.
  engine::Rect clearView{0, 0, 1, 1};
  float chaseBottomMargin = 0.03f;  // of the picture's half height: the chase views keep the vehicle above it
  bool orbit = true;
  float pitch = 20.0f;    // degrees down
  float followSpeed = 8.0f;       // how fast the place relative to the car catches up, per second
  float rotationSpeed = 4.0f;     // how fast the heading catches up, per second
  float orbitSensitivity = 0.25f; // degrees per canvas unit of drag
  float orbitReturnDelay = 2.5f;  // seconds after a drag before it swings back
  engine::PointerEvents* orbitArea = nullptr;

  // Jumps to the resting place behind the current player vehicle at once.
  void SnapToTarget();
  float orbitYaw() const { return orbitYaw_; }
  // The vehicle's drawn bounds in its own space, as the camera measures them; empty
  // (size 0) before there is a player vehicle.
  engine::Bounds vehicleBounds() const { return bounds_; }

  void Start() override;
  void LateUpdate() override;

 private:
  void Hook();
  void OnOrbitDrag(engine::Vector2 delta);
  void Place(float dt, bool snap);

  void MeasureBounds(const CarController& car);
  // The top-down view's place relative to the vehicle's origin, at this heading.
  engine::Vector3 TopDownOffset(const CarController& car, float dt, bool snap, float aspect);
  bool AlignsToGoal(const engine::BoxCollider& g, engine::Vector3 toGoal, engine::Vector3 fwd) const;

  engine::PointerEvents* hooked_ = nullptr;
  float heading_ = 0, orbitYaw_ = 0, orbitPitch_ = 0, sinceDrag_ = 1e9f, pitchNow_ = 0;
  bool placed_ = false;
  engine::Vector3 offset_;        // the camera's place relative to the vehicle and its heading, as it glides
  engine::Rect clearNow_{0, 0, 1, 1};
  float aheadNow_ = 0;            // the top-down view's look-ahead, signed
  float forwardUp_ = 0;           // its height when last going forward (0: none yet)
  float upNow_ = 0;               // its height, as it glides (0: not placed yet)
  float topYaw_ = 0;              // which way is up in the top-down picture
  int alignSign_ = 0;             // which end of the goal's axis is up (0: not near it)
  engine::Vector2 topCentre_, topHalf_;  // its frame in the heading's axes (across, along)
  const CarController* measured_ = nullptr;
  engine::Bounds bounds_;
};

}  // namespace kw::kit
