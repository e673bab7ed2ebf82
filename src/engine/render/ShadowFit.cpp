#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kw::engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Box3 {
  Vector3 lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
  bool empty() const { return lo.x > hi.x; }
  void Add(Vector3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
};

}  // namespace

void ShadowFit::LightAxes(Vector3 lightDirection, Vector3& right, Vector3& up, Vector3& forward) {
  forward = lightDirection.Normalized();
  if (forward.SqrMagnitude() < 1e-12f) forward = {0, -1, 0};
  // A fixed reference keeps the map's axes from turning with the camera, so the
  // texel grid only ever slides; a light straight down takes world forward instead.
  Vector3 ref = std::fabs(forward.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  right = Vector3::Cross(ref, forward).Normalized();
  up = Vector3::Cross(forward, right);
}

bool ShadowFit::Fit(const View& view, Vector3 lightDirection, const std::vector<Bounds>& focus, ShadowPass& out,
                    int mapSize) {
  out.active = false;
  Vector3 fwd = view.rotation * Vector3::Forward(), right = view.rotation * Vector3::Right(),
          up = view.rotation * Vector3::Up();

  // The ground: under the lowest moving caster in view (they stand on it), else y = 0.
  float ground = kInf, top = -kInf;
  for (const Bounds& b : focus) ground = std::min(ground, b.min().y);
  if (ground == kInf) ground = 0.0f;

  float height = std::max(view.position.y - ground, 0.0f);
  float nearZ = std::max(view.nearClip, 0.01f);
  float distance = view.shadowDistance > 0 ? view.shadowDistance : std::max(kBaseDistance, kHeightFactor * height);
  distance = std::clamp(distance, nearZ + 1.0f, std::max(view.farClip, nearZ + 1.0f));

  std::array<Vector3, 8> focusCorners{};
  Vector3 lr, lu, lf;
  LightAxes(lightDirection, lr, lu, lf);
  auto toLight = [&](Vector3 p) { return Vector3{Vector3::Dot(p, lr), Vector3::Dot(p, lu), Vector3::Dot(p, lf)}; };
  Box3 light;  // what the map must cover, in light space

  for (const Bounds& b : focus) {
    if (Vector3::Distance(b.center, view.position) - b.size.Magnitude() * 0.5f > distance) continue;
    top = std::max(top, b.max().y);
    Vector3 lo = b.min(), hi = b.max();
    for (int i = 0; i < 8; ++i)
      focusCorners[static_cast<size_t>(i)] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    for (Vector3 c : focusCorners) light.Add(toLight(c));
  }
  top = std::clamp(top, ground + kMinSlab, ground + kMaxSlab);

  // The camera's view out to `distance`, cut to the slab [ground, top]: the edges of
  // that frustum clipped to the slab hold every corner of the cut.
  float tanY = std::tan(view.fieldOfView * Mathf::Deg2Rad * 0.5f), tanX = tanY * view.aspect;
  std::array<Vector3, 8> corner{};
  for (int i = 0; i < 8; ++i) {
    float d = i & 4 ? distance : nearZ;
    float sx = i & 1 ? 1.0f : -1.0f, sy = i & 2 ? 1.0f : -1.0f;
    corner[static_cast<size_t>(i)] = view.position + fwd * d + right * ((sx - view.lensShiftX) * tanX * d) +
                                     up * ((sy - view.lensShiftY) * tanY * d);
  }
  static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                        {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (auto& e : kEdges) {
    Vector3 a = corner[static_cast<size_t>(e[0])], b = corner[static_cast<size_t>(e[1])];
    float t0 = 0, t1 = 1, dy = b.y - a.y;
    if (std::fabs(dy) < 1e-6f) {
      if (a.y < ground || a.y > top) continue;
    } else {
      float ta = (ground - a.y) / dy, tb = (top - a.y) / dy;
      t0 = std::max(t0, std::min(ta, tb));
      t1 = std::min(t1, std::max(ta, tb));
      if (t0 > t1) continue;
    }
    light.Add(toLight(Vector3::Lerp(a, b, t0)));
    light.Add(toLight(Vector3::Lerp(a, b, t1)));
  }
  if (light.empty()) return false;

  // One square map; its side steps by a quarter octave so it keeps its texel size
  // while the view changes a little, and a texel's width of margin for the filter.
  float side = std::max(light.hi.x - light.lo.x, light.hi.y - light.lo.y) + 1.0f;
  side = std::clamp(side, kMinSide, kMaxSide);
  side = kMinSide * std::exp2(std::ceil(std::log2(side / kMinSide) * 4.0f) / 4.0f);
  float texel = side / static_cast<float>(mapSize);
  float cx = std::round((light.lo.x + light.hi.x) * 0.5f / texel) * texel;
  float cy = std::round((light.lo.y + light.hi.y) * 0.5f / texel) * texel;
  float half = side * 0.5f;

  Matrix4 lightView;
  lightView.At(0, 0) = lr.x; lightView.At(0, 1) = lr.y; lightView.At(0, 2) = lr.z;
  lightView.At(1, 0) = lu.x; lightView.At(1, 1) = lu.y; lightView.At(1, 2) = lu.z;
  lightView.At(2, 0) = lf.x; lightView.At(2, 1) = lf.y; lightView.At(2, 2) = lf.z;
  Matrix4 proj = Matrix4::Ortho(cx - half, cx + half, cy - half, cy + half, light.lo.z - kCasterReach, light.hi.z + 1.0f);

  out.viewProj = proj * lightView;
  out.texelWorld = texel;
  out.mapSize = mapSize;
  out.viewPosition = view.position;
  out.fadeEnd = distance;
  out.fadeStart = distance * 0.8f;
  out.active = true;
  return true;
}

}  // namespace kw::engine
