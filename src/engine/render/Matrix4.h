#pragma once
// A 4x4 matrix for the renderers, column-major as OpenGL reads it. The world is
// left-handed (+Z forward), so view space looks down +Z and the projections map it to
// OpenGL's clip space (-1..1 depth).
#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace kw::engine {

struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 Identity() { return {}; }
  float& At(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float At(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

  Matrix4 operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
        r.At(row, c) = s;
      }
    return r;
  }
  Vector3 MultiplyPoint(Vector3 p) const {
    float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    return std::fabs(w) > 1e-9f && w != 1.0f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
  }
  Vector3 MultiplyVector(Vector3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
  }

  // Translation, rotation, then scale applied to a point: T * R * S.
  static Matrix4 TRS(Vector3 t, Quaternion q, Vector3 s) {
    Vector3 xa = q * Vector3{s.x, 0, 0}, ya = q * Vector3{0, s.y, 0}, za = q * Vector3{0, 0, s.z};
    Matrix4 r;
    r.At(0, 0) = xa.x; r.At(1, 0) = xa.y; r.At(2, 0) = xa.z;
    r.At(0, 1) = ya.x; r.At(1, 1) = ya.y; r.At(2, 1) = ya.z;
    r.At(0, 2) = za.x; r.At(1, 2) = za.y; r.At(2, 2) = za.z;
    r.At(0, 3) = t.x; r.At(1, 3) = t.y; r.At(2, 3) = t.z;
    return r;
  }
  // World to view for a camera at `t` turned by `q` (no scale).
  static Matrix4 View(Vector3 t, Quaternion q) {
    Quaternion inv = q.Inverse();
    Vector3 it = inv * (-t);
    return TRS(it, inv, Vector3::One());
  }
  static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4 r;
    r.m.fill(0);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.At(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    r.At(3, 2) = 1.0f;
    return r;
  }
  static Matrix4 Ortho(float left, float right, float bottom, float top) {
    Matrix4 r;
    r.At(0, 0) = 2.0f / (right - left);
    r.At(1, 1) = 2.0f / (top - bottom);
    r.At(2, 2) = -1.0f;
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    return r;
  }
  // View-space box [left, right] x [bottom, top] x [nearZ, farZ] (+Z away from the
  // viewer) to clip space: the directional light's shadow map.
  static Matrix4 Ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Matrix4 r = Ortho(left, right, bottom, top);
    r.At(2, 2) = 2.0f / (farZ - nearZ);
    r.At(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
  }
  // Inverse transpose of the upper 3x3 (normals under non-uniform scale), row-major.
  std::array<float, 9> NormalMatrix() const {
    float a = At(0, 0), b = At(0, 1), c = At(0, 2);
    float d = At(1, 0), e = At(1, 1), f = At(1, 2);
    float g = At(2, 0), h = At(2, 1), i = At(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Cofactor matrix / det is the inverse transpose.
    return {A * inv, B * inv, C * inv,
            -(b * i - c * h) * inv, (a * i - c * g) * inv, -(a * h - b * g) * inv,
            (b * f - c * e) * inv, -(a * f - c * d) * inv, (a * e - b * d) * inv};
  }
};

}  // namespace kw::engine
