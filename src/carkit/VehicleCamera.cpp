#include "carkit/VehicleCamera.h"

#include <cmath>

#include "carkit/CarKit.h"

namespace kw::kit {

namespace {
using engine::Mathf::Clamp;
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

void VehicleCamera::Place(float dt, bool snap) {
  CarController* car = CarKit::GetPlayerVehicle();
  if (!car) return;
  const engine::Transform& t = car->transform();
  engine::Vector3 fwd = t.forward();
  if (fwd.x * fwd.x + fwd.z * fwd.z > 1e-6f) {
    float carHeading = std::atan2(fwd.x, fwd.z) * engine::Mathf::Rad2Deg;
    heading_ = snap ? carHeading : LerpAngle(heading_, carHeading, rotationSpeed * dt);
  }
  float yaw = heading_ + orbitYaw_;
  engine::Quaternion around = engine::Quaternion::Euler(orbitPitch_, yaw, 0);
  engine::Vector3 want = t.position() + engine::Vector3::Up() * height - around * engine::Vector3::Forward() * distance;
  engine::Vector3 pos = snap ? want : engine::Vector3::Lerp(transform().position(), want, followSpeed * dt);
  transform().SetPositionAndRotation(pos, engine::Quaternion::Euler(pitch + orbitPitch_, yaw, 0));
  placed_ = true;
}

}  // namespace kw::kit
