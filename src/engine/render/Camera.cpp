/*
 * Builds a camera's projection and maps world points into its picture; the lens shift has the same
 * effect in both, so computed positions agree with what is drawn.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace kw::engine {

Matrix4 Camera::Projection(float aspect) const {
  Matrix4 p = Matrix4::Perspective(fieldOfView, aspect, nearClip, farClip);
  // The third column is multiplied by view depth, so dividing by depth leaves a constant shift at
  // every distance.
  p.At(0, 2) = lensShiftX;
  p.At(1, 2) = lensShiftY;
  return p;
}

Vector3 Camera::WorldToViewport(Vector3 world, float aspect) const {
  Vector3 out;
  WorldToViewport(&world, 1, aspect, &out);
  return out;
}

void Camera::WorldToViewport(const Vector3* world, int n, float aspect, Vector3* out) const {
  const Quaternion inverse = transform().rotation().Inverse();
  const Vector3 eye = transform().position();
  const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  for (int i = 0; i < n; ++i) {
    Vector3 local = inverse * (world[i] - eye);
    out[i] = local.z <= 1e-4f ? Vector3{0, 0, local.z}
                              : Vector3{local.x / (local.z * t * aspect) + lensShiftX, local.y / (local.z * t) + lensShiftY,
                                        local.z};
  }
}

}  // namespace kw::engine
