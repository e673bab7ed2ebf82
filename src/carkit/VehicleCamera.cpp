#include "carkit/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "carkit/CarKit.h"

namespace kw::kit {

namespace {
using engine::Mathf::Clamp;
engine::Vector3 Min(engine::Vector3 a, engine::Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
engine::Vector3 Max(engine::Vector3 a, engine::Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
float LerpAngle(float a, float b, float t) { return a + engine::Mathf::WrapAngle(b - a) * engine::Mathf::Clamp01(t); }
}  // namespace

void VehicleCamera::Start() {
  Hook();
  SnapToTarget();
}

void VehicleCamera::Hook() {
  if (orbitArea == hooked_ || !orbitArea) return;
  hooked_ = orbitArea;
  engine::Ref<VehicleCamera> self(this);
  orbitArea->onDrag.push_back([self](const engine::PointerEventData& e) {
    if (auto* c = self.Get()) c->OnOrbitDrag(e.delta);
  });
}

void VehicleCamera::OnOrbitDrag(engine::Vector2 delta) {
  if (!orbit) return;
  orbitYaw_ = engine::Mathf::WrapAngle(orbitYaw_ + delta.x * orbitSensitivity);
  orbitPitch_ = Clamp(orbitPitch_ - delta.y * orbitSensitivity, -pitch, 60.0f - pitch);
  sinceDrag_ = 0;
}

void VehicleCamera::SnapToTarget() { Place(0, true); }

void VehicleCamera::LateUpdate() {
  Hook();
  float dt = engine::Time::deltaTime;
  if (orbit && engine::Input::GetButton("Fire2")) {
    // Mouse axes are pointer pixels x 0.1; ten times that is about a canvas unit.
    OnOrbitDrag({engine::Input::GetAxis("Mouse X") * 10.0f, engine::Input::GetAxis("Mouse Y") * 10.0f});
  }
  sinceDrag_ += dt;
  if (!orbit) {
    orbitYaw_ = orbitPitch_ = 0;
  } else if (sinceDrag_ > orbitReturnDelay) {
    orbitYaw_ = LerpAngle(orbitYaw_, 0, 2.0f * dt);
    orbitPitch_ = engine::Mathf::Lerp(orbitPitch_, 0, 2.0f * dt);
  }
  Place(dt, !placed_);
}

void VehicleCamera::MeasureBounds(const CarController& car) {
  measured_ = &car;
  const engine::Transform& root = car.transform();
  engine::Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (auto* r : car.gameObject().GetComponentsInChildren<engine::MeshRenderer>(false)) {
    if (!r->mesh) continue;
    const engine::Bounds& b = r->mesh->cachedBounds();
    for (int i = 0; i < 8; ++i) {
      engine::Vector3 corner = b.center + engine::Vector3::Scale(b.size * 0.5f, {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                                                                   i & 4 ? 1.0f : -1.0f});
      engine::Vector3 p = root.InverseTransformPoint(r->transform().TransformPoint(corner));
      lo = Min(lo, p);
      hi = Max(hi, p);
    }
  }
  bounds_ = lo.x <= hi.x ? engine::Bounds{(lo + hi) * 0.5f, hi - lo} : engine::Bounds{};
}

bool VehicleCamera::AlignsToGoal(const engine::BoxCollider& g, engine::Vector3 toGoal, engine::Vector3 fwd) const {
  float dist = toGoal.Magnitude();
  fwd.y = 0;
  if (dist < 1e-3f) return true;
  if (fwd.Magnitude() < 1e-3f) return alignSign_ != 0 && dist < goalAlignReach;
  fwd = fwd.Normalized();
  // Ahead or behind along the vehicle's length (not off to its side), and how far off
  // the goal's axis the vehicle lies and points.
  float along = std::fabs(engine::Vector3::Dot(toGoal, fwd)) / dist;
  engine::Vector3 axis = g.transform().forward();
  axis.y = 0;
  axis = axis.Magnitude() > 1e-3f ? axis.Normalized() : fwd;
  float lined = std::fabs(engine::Vector3::Dot(axis, fwd));  // cos of the angle between the axes
  float aside = std::fabs(engine::Vector3::Dot(toGoal, engine::Vector3{axis.z, 0, -axis.x}));
  const bool held = alignSign_ != 0;  // once turned, it holds a little further out
  const float slack = held ? 3.0f : 0.0f;
  if (dist < goalAlignNear + slack && along > (held ? 0.3f : 0.5f)) return true;
  return dist < goalAlignReach + slack && lined > (held ? 0.9f : 0.966f) && aside < (held ? 4.0f : 2.0f);
}

engine::Vector3 VehicleCamera::TopDownOffset(const CarController& car, float dt, bool snap, float aspect) {
  const engine::Transform& t = car.transform();
  const float h = topYaw_ * engine::Mathf::Deg2Rad;
  const engine::Vector3 along{std::sin(h), 0, std::cos(h)}, across{std::cos(h), 0, -std::sin(h)};
  const engine::Vector3 origin = t.position();
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  auto take = [&](engine::Vector3 p) {
    engine::Vector3 d = p - origin;
    float a = engine::Vector3::Dot(d, across), b = engine::Vector3::Dot(d, along);
    lo[0] = std::min(lo[0], a), hi[0] = std::max(hi[0], a);
    lo[1] = std::min(lo[1], b), hi[1] = std::max(hi[1], b);
  };
  auto footprint = [&](const engine::Transform& at, engine::Vector3 centre, engine::Vector3 size) {
    for (int i = 0; i < 4; ++i)
      take(at.TransformPoint(centre + engine::Vector3{i & 1 ? size.x * 0.5f : -size.x * 0.5f, 0,
                                                      i & 2 ? size.z * 0.5f : -size.z * 0.5f}));
  };
  footprint(t, bounds_.center, bounds_.size);
  const float vehicleLo[2] = {lo[0], lo[1]}, vehicleHi[2] = {hi[0], hi[1]};
  // The way the vehicle goes, further at speed; behind it when it reverses. The goal is
  // taken in while it lies the way the vehicle goes (or is near, or the vehicle backs
  // off from it), and then the way ahead reaches no further than the goal, so the
  // vehicle and the bay fill the frame.
  float speed = car.speedKmh() / 3.6f;
  const float way = speed < -0.3f ? -1.0f : 1.0f;
  const engine::BoxCollider* g = goal.Get();
  if (g && !g->gameObject().activeInHierarchy()) g = nullptr;
  float toGoal = 1e9f;
  bool backingOff = false;  // reversing away from the goal: a correction before another go
  if (g) {
    engine::Vector3 d = g->transform().position() - origin;
    toGoal = d.Magnitude();
    bool thatWay = engine::Vector3::Dot(d, t.forward()) * way > 0;
    backingOff = way < 0 && !thatWay;
    if (toGoal >= goalReach || (!thatWay && !backingOff && toGoal > goalAlignNear)) g = nullptr, toGoal = 1e9f;
  }
  const float look = way > 0 ? topAhead : topBehind;
  float ahead = std::min({look + std::fabs(speed) * topAheadTime, topAheadMax, backingOff ? 1e9f : std::max(3.0f, toGoal)}) *
                way;
  aheadNow_ = snap ? ahead : engine::Mathf::Lerp(aheadNow_, ahead, engine::Mathf::Clamp01(topGlide * dt));
  // Reversing: the point topBehind metres behind the rear, kept in the picture.
  const bool reversing = way < 0;
  const engine::Vector3 behindAt = t.TransformPoint({bounds_.center.x, 0, bounds_.min().z - topBehind}) - origin;
  const float behind[2] = {engine::Vector3::Dot(behindAt, across), engine::Vector3::Dot(behindAt, along)};
  float end = aheadNow_ >= 0 ? bounds_.max().z : bounds_.min().z;
  take(t.TransformPoint({bounds_.center.x, 0, end + aheadNow_}));
  if (g) footprint(g->transform(), {}, g->size);
  engine::Vector2 centre{(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f};
  engine::Vector2 half{(hi[0] - lo[0]) * 0.5f + topMargin, (hi[1] - lo[1]) * 0.5f + topMargin};
  // The frame widens faster than it narrows, so what it must hold stays in it.
  auto glide = [&](float rate) { return snap ? 1.0f : engine::Mathf::Clamp01(rate * dt); };
  topCentre_ = topCentre_ + (centre - topCentre_) * glide(topGlide * 2);
  topHalf_.x += (half.x - topHalf_.x) * glide(half.x > topHalf_.x ? topGlide * 4 : topGlide);
  topHalf_.y += (half.y - topHalf_.y) * glide(half.y > topHalf_.y ? topGlide * 4 : topGlide);
  // High enough that the frame fits the free part of the picture (its half size in
  // the projection's -1..1 is the part's size in 0..1), but never so high that the
  // vehicle's length is less than topMinShare of the picture's height: then the frame
  // slides, keeping the vehicle in the picture and as much as fits of the way it goes.
  const engine::Camera* cam = GetComponent<engine::Camera>();
  float tanY = std::tan((cam ? cam->fieldOfView : 60.0f) * 0.5f * engine::Mathf::Deg2Rad), tanX = tanY * aspect;
  const float w = std::max(clearNow_.w, 0.1f), hgt = std::max(clearNow_.h, 0.1f);
  float need = std::max(topHalf_.x / (w * tanX), topHalf_.y / (hgt * tanY));
  float roof = std::max(0.0f, bounds_.max().y);
  float low = roof + topHeight;
  float highest = std::max(low, std::max(bounds_.size.z, 1.0f) / (2.0f * tanY * topMinShare));
  float up = Clamp(need, low, highest);
  if (reversing && !snap && forwardUp_ > 0) {
    float fit[2];
    for (int i = 0; i < 2; ++i)
      fit[i] = (std::max(vehicleHi[i], behind[i]) - std::min(vehicleLo[i], behind[i])) * 0.5f + topMargin;
    float least = Clamp(std::max(fit[0] / (w * tanX), fit[1] / (hgt * tanY)), low, highest);
    up = Clamp(std::min(up, forwardUp_), least, highest);
  }
  // The height glides too (rising faster, as the frame widens), so a change of the
  // way the vehicle goes does not jolt it.
  upNow_ = snap || upNow_ <= 0 ? up : upNow_ + (up - upNow_) * glide(up > upNow_ ? topGlide * 4 : topGlide);
  up = upNow_;
  if (!reversing || snap || forwardUp_ <= 0) forwardUp_ = up;
  // What the free part shows at the roof's height, less a margin round the vehicle.
  const float seen[2] = {(up - roof) * tanX * w, (up - roof) * tanY * hgt};
  engine::Vector2 at = topCentre_;
  float* axis[2] = {&at.x, &at.y};
  for (int i = 0; i < 2; ++i) {
    float margin = topMargin + 0.2f * seen[i];
    float from = vehicleHi[i] + margin - seen[i], to = vehicleLo[i] - margin + seen[i];
    *axis[i] = from <= to ? Clamp(*axis[i], from, to) : (vehicleLo[i] + vehicleHi[i]) * 0.5f;
    if (reversing) {
      float reach = std::max(0.0f, seen[i] - topMargin);
      *axis[i] = Clamp(*axis[i], behind[i] - reach, behind[i] + reach);
    }
  }
  return across * at.x + along * at.y + engine::Vector3::Up() * up;
}

void VehicleCamera::Place(float dt, bool snap) {
  CarController* car = CarKit::GetPlayerVehicle();
  if (!car) return;
  if (car != measured_) MeasureBounds(*car);
  const engine::Transform& t = car->transform();
  engine::Vector3 fwd = t.forward();
  if (fwd.x * fwd.x + fwd.z * fwd.z > 1e-6f) {
    float carHeading = std::atan2(fwd.x, fwd.z) * engine::Mathf::Rad2Deg;
    heading_ = snap ? carHeading : LerpAngle(heading_, carHeading, rotationSpeed * dt);
  }
  float glide = snap ? 1.0f : engine::Mathf::Clamp01(followSpeed * dt);
  // The free part of the screen; the picture's centre moves to its centre.
  engine::Rect want = clearView;
  if (!(want.w > 0.05f && want.h > 0.05f)) want = {0, 0, 1, 1};
  float ease = snap ? 1.0f : engine::Mathf::Clamp01(4.0f * dt);
  clearNow_ = {engine::Mathf::Lerp(clearNow_.x, want.x, ease), engine::Mathf::Lerp(clearNow_.y, want.y, ease),
               engine::Mathf::Lerp(clearNow_.w, want.w, ease), engine::Mathf::Lerp(clearNow_.h, want.h, ease)};
  float aspect = 16.0f / 9.0f;
  if (engine::Screen::width() > 0 && engine::Screen::height() > 0)
    aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  if (auto* cam = GetComponent<engine::Camera>()) {
    cam->lensShiftX = 2.0f * (clearNow_.x + clearNow_.w * 0.5f) - 1.0f;
    cam->lensShiftY = 2.0f * (clearNow_.y + clearNow_.h * 0.5f) - 1.0f;
  }

  // From the rear and the roof, or from the origin.
  const float rear = measureFromBounds ? std::max(0.0f, -bounds_.min().z) : 0.0f;
  const float roof = measureFromBounds ? std::max(0.0f, bounds_.max().y) : 0.0f;
  float back = distance, up = height, wantPitch = pitch + orbitPitch_;
  if (view == CameraView::HighChase) {
    back = highDistance;
    up = highHeight;
    wantPitch = highPitch + orbitPitch_;
  }
  float yaw = heading_ + orbitYaw_, frameYaw = heading_;
  engine::Vector3 offset;
  if (view == CameraView::TopDown) {
    // Straight down, the vehicle's front towards the top of the picture; close to the
    // goal the picture turns to the goal's own axis (the way into it upwards) and
    // holds still there, so the bay does not swing round as the vehicle steers.
    float wantYaw = heading_, rate = rotationSpeed;
    const engine::BoxCollider* g = goal.Get();
    engine::Vector3 toGoal = g ? g->transform().position() - t.position() : engine::Vector3{};
    toGoal.y = 0;
    if (g && g->gameObject().activeInHierarchy() && AlignsToGoal(*g, toGoal, fwd)) {
      // Its axis, pointing away from where the vehicle came in: the way in is upwards.
      engine::Vector3 gf = g->transform().forward();
      if (alignSign_ == 0) alignSign_ = engine::Vector3::Dot(gf, toGoal) >= 0 ? 1 : -1;
      gf = gf * static_cast<float>(alignSign_);
      if (gf.x * gf.x + gf.z * gf.z > 1e-6f) wantYaw = std::atan2(gf.x, gf.z) * engine::Mathf::Rad2Deg, rate = topGlide;
    } else {
      alignSign_ = 0;
    }
    topYaw_ = snap ? wantYaw : LerpAngle(topYaw_, wantYaw, rate * dt);
    yaw = frameYaw = topYaw_;
    wantPitch = 90.0f;
    offset = TopDownOffset(*car, dt, snap, aspect);
  } else {
    topYaw_ = heading_;
    engine::Quaternion around = engine::Quaternion::Euler(orbitPitch_, yaw, 0);
    offset = engine::Vector3::Up() * (roof + up) - around * engine::Vector3::Forward() * (rear + back);
    // The top-down frame starts from here when the view changes to it.
    topCentre_ = {0, 0};
    topHalf_ = {2, 2};
    aheadNow_ = 0;
    forwardUp_ = upNow_ = 0;
  }
  // The place glides in the view's own axes (the heading's, or the top-down picture's):
  // a turn swings it round at once, a change of view or of the top-down frame moves it
  // smoothly.
  engine::Quaternion turn = engine::Quaternion::Euler(0, frameYaw, 0);
  engine::Vector3 local = turn.Inverse() * offset;
  offset_ = snap ? local : engine::Vector3::Lerp(offset_, local, glide);
  pitchNow_ = snap ? wantPitch : engine::Mathf::Lerp(pitchNow_, wantPitch, glide);
  transform().SetPositionAndRotation(t.position() + turn * offset_, engine::Quaternion::Euler(pitchNow_, yaw, 0));
  placed_ = true;
  // A cover along the top (the mirror) moves the free part's centre down; a chase view
  // keeps the vehicle above the picture's bottom edge all the same, where a small
  // screen would cut it off.
  auto* cam = GetComponent<engine::Camera>();
  if (view != CameraView::TopDown && cam && bounds_.size.x > 0) {
    float lowest = 1e9f;
    for (int i = 0; i < 8; ++i) {
      engine::Vector3 corner = bounds_.center + engine::Vector3::Scale(bounds_.size * 0.5f, {i & 1 ? 1.0f : -1.0f,
                                                                                          i & 2 ? 1.0f : -1.0f,
                                                                                          i & 4 ? 1.0f : -1.0f});
      engine::Vector3 p = cam->WorldToViewport(t.TransformPoint(corner), aspect);
      if (p.z > 0.05f) lowest = std::min(lowest, p.y);
    }
    const float edge = -1.0f + chaseBottomMargin;
    if (lowest < edge) cam->lensShiftY += edge - lowest;
  }
}

}  // namespace kw::kit
