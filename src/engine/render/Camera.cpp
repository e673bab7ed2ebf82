#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace kw::engine {

Matrix4 Camera::Projection(float aspect) const {
  Matrix4 p = Matrix4::Perspective(fieldOfView, aspect, nearClip, farClip);
  p.At(0, 2) = lensShiftX;
  p.At(1, 2) = lensShiftY;
  return p;
}

Vector3 Camera::WorldToViewport(Vector3 world, float aspect) const {
  Vector3 local = transform().rotation().Inverse() * (world - transform().position());
  if (local.z <= 1e-4f) return {0, 0, local.z};
  float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  return {local.x / (local.z * t * aspect) + lensShiftX, local.y / (local.z * t) + lensShiftY, local.z};
}

}  // namespace kw::engine
