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
  // From the rear and the roof, or from the origin.
  const float rear = measureFromBounds ? std::max(0.0f, -bounds_.min().z) : 0.0f;
  const float roof = measureFromBounds ? std::max(0.0f, bounds_.max().y) : 0.0f;
  float back = distance, up = height, wantPitch = pitch + orbitPitch_;
  if (view == CameraView::HighChase) {
    back = highDistance;
    up = highHeight;
    wantPitch = highPitch + orbitPitch_;
  }
  float yaw = heading_ + orbitYaw_;
  engine::Vector3 want;
  if (view == CameraView::TopDown) {
    // Straight down over the vehicle, its front towards the top of the picture.
    yaw = heading_;
    wantPitch = 90.0f;
    engine::Quaternion flat = engine::Quaternion::Euler(0, yaw, 0);
    engine::Vector3 centre = t.TransformPoint({0, 0, measureFromBounds ? bounds_.center.z : 0.0f});
    want = engine::Vector3{centre.x, t.position().y, centre.z} + flat * engine::Vector3::Forward() * topAhead +
           engine::Vector3::Up() * (roof + topHeight);
  } else {
    engine::Quaternion around = engine::Quaternion::Euler(orbitPitch_, yaw, 0);
    want = t.position() + engine::Vector3::Up() * (roof + up) - around * engine::Vector3::Forward() * (rear + back);
  }
  engine::Vector3 pos = snap ? want : engine::Vector3::Lerp(transform().position(), want, followSpeed * dt);
  pitchNow_ = snap ? wantPitch : engine::Mathf::Lerp(pitchNow_, wantPitch, engine::Mathf::Clamp01(followSpeed * dt));
  transform().SetPositionAndRotation(pos, engine::Quaternion::Euler(pitchNow_, yaw, 0));
  placed_ = true;
}

}  // namespace kw::kit
