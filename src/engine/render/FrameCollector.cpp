/*
 * Turns the live scene into one RenderFrame in a fixed sequence: sort components into lists,
 * refresh static batches and cached placements, build a pass per camera, then collect shadows and
 * UI. Later steps read what earlier ones left in the member lists, so the order matters; shadows
 * need both the finished passes and the placements. The passes cull with a cheap sphere test, the
 * shadow map with a tighter box test. Draws hold pointers into meshes, materials and components,
 * so a frame is usable only while those stay alive.
 */
#include "engine/render/FrameCollector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/TextSize.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace kw::engine {

namespace {

// Stable and allocation-free (std::stable_sort takes a heap buffer); the lists sorted
// here are short and mostly in order already.
template <class T, class Less>
void StableSort(std::vector<T>& v, Less less) {
  // Insertion sort: an element moves left only past neighbours it is strictly less than, so equal
  // ones keep their order. `less` must be strict for that to hold. The cost grows with the square
  // of the length when the input is badly out of order.
  for (size_t i = 1; i < v.size(); ++i) {
    T x = v[i];
    size_t j = i;
    for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = x;
  }
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The six planes of a view, from its view-projection matrix, normalised, inside
// positive (left, right, bottom, top, near, far).
struct Frustum {
  float planes[6][4];
  // Plane i combines row 3 with row i / 2: even i adds it, odd i subtracts it. So i = 0 tests w +
  // x >= 0 (left) and i = 3 tests w - y >= 0 (top).
  explicit Frustum(const Matrix4& m) {
    for (int i = 0; i < 6; ++i) {
      int axis = i / 2;
      float sign = (i % 2 == 0) ? 1.0f : -1.0f;
      float len2 = 0;
      for (int c = 0; c < 4; ++c) {
        planes[i][c] = m.At(3, c) + sign * m.At(axis, c);
        if (c < 3) len2 += planes[i][c] * planes[i][c];
      }
      // Dividing by the normal's length makes the plane test give a true distance that can be
      // compared with a radius. A zero normal is left unscaled, which avoids dividing by zero.
      float inv = len2 > 0 ? 1.0f / std::sqrt(len2) : 1.0f;
      for (float& v : planes[i]) v *= inv;
    }
  }
  // Conservative: a sphere just outside a corner of the view can still pass, which costs a draw
  // but does not lose a visible mesh.
  bool SphereVisible(Vector3 c, float r) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
  }
};

// World-space bounding sphere of a mesh under `model` (scale included).
void WorldSphere(const Mesh& mesh, const Matrix4& model, Vector3& centre, float& radius) {
  const Bounds& b = mesh.cachedBounds();
  centre = model.MultiplyPoint(b.center);
  // Each column of the model is a turned and scaled axis, so its length is the scale along that
  // axis. The largest one stretches the half diagonal: a 2 x 2 x 2 box (half diagonal 1.73) scaled
  // by 3 on one axis gets radius 5.2, enough for any turn.
  float sx = Vector3{model.At(0, 0), model.At(1, 0), model.At(2, 0)}.Magnitude();
  float sy = Vector3{model.At(0, 1), model.At(1, 1), model.At(2, 1)}.Magnitude();
  float sz = Vector3{model.At(0, 2), model.At(1, 2), model.At(2, 2)}.Magnitude();
  radius = b.size.Magnitude() * 0.5f * std::max({sx, sy, sz});
}

bool IsTransparent(const Material& m) { return m.transparent || m.color().a < 0.999f; }

// Emits one draw per non-empty sub-mesh. The draw stores the address of `mesh`, so callers must
// pass the renderer's own pointer and not a temporary. `materials` must not be empty, or size() -
// 1 below would wrap; Collect filters such renderers out.
void AddMesh(CameraPass& pass, const MeshPtr& mesh, const MeshRenderer& mr, const Matrix4& model, Vector3 worldCenter) {
  const std::vector<MaterialPtr>& materials = mr.materials;
  float dist = Vector3::Distance(worldCenter, pass.position);
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    if (mesh->subMeshes[static_cast<size_t>(s)].empty()) continue;
    // Sub-meshes beyond the material list reuse its last entry: with two materials, sub-mesh 4
    // takes index 1. A null entry skips the sub-mesh.
    const MaterialPtr& mat = materials[std::min(static_cast<size_t>(s), materials.size() - 1)];
    if (!mat) continue;
    MeshDraw d{&mesh, s, mat.get(), model, dist, mr.receiveShadows};
    (IsTransparent(*mat) ? pass.transparent : pass.opaque).push_back(d);
  }
}

uint64_t Mix(uint64_t h, uint64_t v) {
  // The old hash feeds into the new one through the shifts, so the order of the values counts as
  // well as their set.
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
uint64_t MixMatrix(uint64_t h, const Matrix4& m) {
  for (float f : m.m) {
    uint32_t bits;
    // Hashes the exact bits, so even the smallest change of a matrix gives other input to the
    // hash.
    std::memcpy(&bits, &f, sizeof bits);
    h = Mix(h, bits);
  }
  return h;
}

}  // namespace

// All eight corners beyond the same plane. Each row's products with the box's two
// extremes per axis are formed once and summed per corner in the order of the full
// product, so the corners' clip coordinates are those of vp * corner to the last bit.
bool FrameCollector::OutsideClipByCorners(const Matrix4& vp, const Bounds& b) {
  const Vector3 lo = b.min(), hi = b.max();
  float px[4][2], py[4][2], pz[4][2], pw[4];
  for (int r = 0; r < 4; ++r) {
    px[r][0] = vp.At(r, 0) * lo.x;
    px[r][1] = vp.At(r, 0) * hi.x;
    py[r][0] = vp.At(r, 1) * lo.y;
    py[r][1] = vp.At(r, 1) * hi.y;
    pz[r][0] = vp.At(r, 2) * lo.z;
    pz[r][1] = vp.At(r, 2) * hi.z;
    pw[r] = vp.At(r, 3);
  }
  // Bit per plane that every corner so far lies beyond.
  unsigned beyondAll = 0x3f;
  // The low three bits of i choose the low or high end per axis: i = 5 is high x, low y, high z.
  // The loop stops once no plane is shared by the corners seen so far.
  for (int i = 0; i < 8 && beyondAll; ++i) {
    const int ix = i & 1, iy = (i >> 1) & 1, iz = (i >> 2) & 1;
    float c[4];
    for (int r = 0; r < 4; ++r) c[r] = px[r][ix] + py[r][iy] + pz[r][iz] + pw[r];
    unsigned beyond = 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (c[axis] < -c[3]) beyond |= 1u << (axis * 2);
      if (c[axis] > c[3]) beyond |= 1u << (axis * 2 + 1);
    }
    // Only a plane that every corner lies beyond survives. A box with one corner past the left
    // (bit 0) and another past the right (bit 1) ends at 0 and is kept, since it may cross the
    // view.
    beyondAll &= beyond;
  }
  return beyondAll != 0;
}

// The same answer from the box's centre and half-size: per plane, the farthest corner
// inside is the centre's distance plus the extents along the plane's normal. Where
// that lies within rounding of the plane the corners decide, so the result never
// differs from the corner test's.
bool FrameCollector::OutsideClip(const Matrix4& vp, const Bounds& b) {
  // fabs keeps the extents positive even for a box with a negative size, so the result does not
  // depend on which corner is called the minimum.
  const Vector3 c = b.center, e = Vector3{std::fabs(b.size.x), std::fabs(b.size.y), std::fabs(b.size.z)} * 0.5f;
  const float ac[3] = {std::fabs(c.x) + e.x, std::fabs(c.y) + e.y, std::fabs(c.z) + e.z};
  bool unsure = false;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      float q[4], scale = 0;
      for (int j = 0; j < 4; ++j) {
        q[j] = vp.At(3, j) + sign * vp.At(axis, j);
        // Sums the magnitudes of the terms that go into `far`, so the tolerance grows with the
        // numbers whose rounding it has to cover.
        scale += (std::fabs(vp.At(3, j)) + std::fabs(vp.At(axis, j))) * (j < 3 ? ac[j] : 1.0f);
      }
      const float far = q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] + std::fabs(q[0]) * e.x +
                        std::fabs(q[1]) * e.y + std::fabs(q[2]) * e.z;
      const float tolerance = 1e-5f * scale;
      if (far < -tolerance) return true;  // every corner beyond this plane
      // Written as a negated comparison so that a NaN also counts as unsure. The corner test then
      // finds no plane beyond for it, and the box is kept.
      if (!(far > tolerance)) unsure = true;
    }
  }
  return unsure && OutsideClipByCorners(vp, b);
}

Vector2 FrameCollector::CanvasToScreen(Vector2 p, float screenW, float screenH) {
  return p * Canvas::ScaleFactor(screenW, screenH);
}

void FrameCollector::Collect(const Runtime& runtime, int screenW, int screenH, RenderFrame& frame) {
  frame.screenW = screenW;
  frame.screenH = screenH;
  // The passes are not cleared, only their count, so their inner vectors keep their memory.
  // Entries from passCount on are left over from earlier frames and must not be read.
  frame.passCount = 0;
  frame.ui.clear();
  frame.light = {};
  frame.environment = runtime.renderSettings();
  frame.shadow.active = false;
  frame.shadow.casters.clear();
  frame.shadow.batches.clear();
  dynamic_.clear();
  for (auto& list : static_) list.clear();
  sprites_.clear();
  cameras_.clear();
  canvases_.clear();

  // The runtime lists each kind's live components in the order a walk of the scene
  // would meet them.
  using Kind = Component::Kind;
  runtime.live(Kind::MeshRenderer).ForEach([&](Component* c) {
    auto* mr = static_cast<MeshRenderer*>(c);
    // The rest of the collector relies on this filter: Place dereferences the mesh, and the
    // material lookups subtract one from the list's size.
    if (!mr->mesh || mr->materials.empty()) return;
    if (mr->isStatic) static_[Role(mr->castShadows, mr->receiveShadows)].push_back(mr);
    else dynamic_.push_back(mr);
  });
  runtime.live(Kind::SpriteRenderer).ForEach([&](Component* c) {
    auto* sr = static_cast<SpriteRenderer*>(c);
    if (sr->sprite && sr->sprite->texture) sprites_.push_back(sr);
  });
  runtime.live(Kind::Camera).ForEach([&](Component* c) { cameras_.push_back(static_cast<Camera*>(c)); });
  runtime.live(Kind::Light).ForEach([&](Component* c) {
    // The first live light wins; further ones are ignored.
    if (frame.light.present) return;
    auto* light = static_cast<Light*>(c);
    frame.light = {true, light->transform().forward(), light->color, light->intensity};
  });
  runtime.live(Kind::Canvas).ForEach([&](Component* c) { canvases_.push_back(static_cast<Canvas*>(c)); });
  for (size_t g = 0; g < 4; ++g) batchers_[g].Update(static_[g]);
  placed_.clear();
  // placed_[i] belongs to dynamic_[i]; the passes and the shadow step index both with the same i,
  // so neither list may be reordered or filtered after this.
  for (const MeshRenderer* mr : dynamic_) placed_.push_back(&Place(*mr));

  // Cameras draw in ascending depth; equal depths keep creation order.
  StableSort(cameras_,
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (const Camera* cam : cameras_) {
    // Grow before taking the reference below: emplace_back may move the vector's storage and leave
    // an earlier reference dangling.
    if (frame.passes.size() <= frame.passCount) frame.passes.emplace_back();
    CameraPass& pass = frame.passes[frame.passCount++];
    pass.opaque.clear();
    pass.transparent.clear();
    pass.sprites.clear();
    pass.camera = cam;
    const Transform& t = cam->transform();
    pass.position = t.position();
    pass.view = Matrix4::View(pass.position, t.rotation());
    int tw = screenW, th = screenH;
    pass.target = nullptr;
    if (cam->targetTexture) {
      pass.target = &cam->targetTexture;
      tw = cam->targetTexture->width;
      th = cam->targetTexture->height;
    }
    pass.viewportX = static_cast<int>(std::lround(cam->viewportX * tw));
    pass.viewportY = static_cast<int>(std::lround(cam->viewportY * th));
    // At least one pixel each way, so the aspect division below never divides by zero, even for a
    // tiny viewport or target. The aspect comes from the rounded pixels, which is the shape really
    // drawn.
    pass.viewportW = std::max(1, static_cast<int>(std::lround(cam->viewportW * tw)));
    pass.viewportH = std::max(1, static_cast<int>(std::lround(cam->viewportH * th)));
    float aspect = static_cast<float>(pass.viewportW) / static_cast<float>(pass.viewportH);
    pass.projection = cam->Projection(aspect);

    // What lies wholly outside the view is left out; a mesh that looks small enough
    // draws its low-detail stand-in. The default shadow role first, so scenes that set
    // no shadow flags draw as they did.
    const Frustum frustum(pass.projection * pass.view);
    const float halfViewHeight = std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
    // The index is Role's value: 3 casts and receives, 2 only casts, 1 only receives, 0 does
    // neither. Hence bit 0 becomes the draw's receive flag.
    for (size_t g : {size_t{3}, size_t{2}, size_t{1}, size_t{0}}) {
      for (auto& b : batchers_[g].batches()) {
        if (b.mesh->subMeshes[0].empty()) continue;
        Vector3 c;
        float r;
        WorldSphere(*b.mesh, Matrix4::Identity(), c, r);
        if (!frustum.SphereVisible(c, r)) continue;
        // Batches are drawn with the identity matrix, so their vertices must already be in world
        // space. Distance 0 puts a see-through batch after farther draws of the same sorting
        // order.
        MeshDraw d{&b.mesh, 0, b.material.get(), Matrix4::Identity(), 0.0f, (g & 1) != 0};
        (IsTransparent(*b.material) ? pass.transparent : pass.opaque).push_back(d);
      }
    }
    for (size_t i = 0; i < dynamic_.size(); ++i) {
      const MeshRenderer* mr = dynamic_[i];
      const MeshRenderer::Placement& at = *placed_[i];
      const Matrix4& model = at.model;
      const Vector3 c = at.centre;
      const float r = at.radius;
      if (!frustum.SphereVisible(c, r)) continue;
      const MeshPtr* mesh = &mr->mesh;
      // The view's height at distance d is 2 * d * tan(half the field of view). At 60 degrees and
      // distance 100 that is about 115, so with lowDetailBelow 0.05 a mesh less than about 5.8
      // across switches. With the camera inside the sphere (dist <= r) the full mesh stays.
      if (mr->lowDetailMesh && mr->lowDetailBelow > 0) {
        float dist = Vector3::Distance(c, pass.position);
        // Diameter as a fraction of the view's height.
        if (dist > r && 2.0f * r < mr->lowDetailBelow * 2.0f * dist * halfViewHeight) mesh = &mr->lowDetailMesh;
      }
      // Sorting distance is measured to the object's origin, while culling above uses the sphere's
      // centre; the two differ for a mesh modelled away from its origin.
      AddMesh(pass, *mesh, *mr, model, mr->transform().position());
    }
    // Transparent geometry draws by sorting order, then back to front.
    StableSort(pass.transparent, [](const MeshDraw& a, const MeshDraw& b) {
      if (a.material->sortingOrder != b.material->sortingOrder) return a.material->sortingOrder < b.material->sortingOrder;
      return a.distance > b.distance;
    });
    for (const SpriteRenderer* sr : sprites_) {
      const Sprite& sp = *sr->sprite;
      // worldSize is the height and the width follows the sprite's shape: 64 x 32 texels at
      // worldSize 1.5 gives 3 by 1.5. A sprite of zero height counts as square. Sprites are not
      // culled here.
      float aspect2 = sp.h > 0 ? static_cast<float>(sp.w) / static_cast<float>(sp.h) : 1.0f;
      pass.sprites.push_back({&sp, sr->color, sr->transform().position(), sr->worldSize * aspect2, sr->worldSize});
    }
    StableSort(pass.sprites, [&](const SpriteDraw& a, const SpriteDraw& b) {
      return Vector3::Distance(a.position, pass.position) > Vector3::Distance(b.position, pass.position);
    });
  }
  // Must follow the camera loop, since the map is fitted to one of the finished passes.
  CollectShadows(frame);
  CollectUi(runtime, frame);
}

const CameraPass* FrameCollector::MainPass(const RenderFrame& frame) {
  const CameraPass* best = nullptr;
  long bestArea = 0;
  for (size_t i = 0; i < frame.passCount; ++i) {
    const CameraPass& p = frame.passes[i];
    long area = static_cast<long>(p.viewportW) * p.viewportH;
    // Passes into a texture do not count, so a scene with only those gets null and no shadows. The
    // strict comparison keeps the earliest pass, the one with the lowest depth, among equal areas.
    if (!p.target && area > bestArea) {
      best = &p;
      bestArea = area;
    }
  }
  return best;
}

Bounds FrameCollector::WorldBounds(const MeshPtr& mesh, const Matrix4& model) {
  const Bounds& c = mesh->cachedBounds();
  // The box of the turned and scaled box: centre moved, extents through |M|.
  Vector3 centre = model.MultiplyPoint(c.center), e = c.size * 0.5f;
  // Absolute values let each local axis add its full reach. Half extents 2, 1, 1 turned 45 degrees
  // about Z give 0.707 * 2 + 0.707 * 1 = 2.12 along X.
  Vector3 ext{std::fabs(model.At(0, 0)) * e.x + std::fabs(model.At(0, 1)) * e.y + std::fabs(model.At(0, 2)) * e.z,
              std::fabs(model.At(1, 0)) * e.x + std::fabs(model.At(1, 1)) * e.y + std::fabs(model.At(1, 2)) * e.z,
              std::fabs(model.At(2, 0)) * e.x + std::fabs(model.At(2, 1)) * e.y + std::fabs(model.At(2, 2)) * e.z};
  return {centre, ext * 2.0f};
}

const MeshRenderer::Placement& FrameCollector::Place(const MeshRenderer& mr) {
  MeshRenderer::Placement& p = mr.placement_;
  const Transform& t = mr.transform();
  const Mesh& mesh = *mr.mesh;
  const uint32_t version = t.version();
  // The cache lives in the renderer and holds while transform version, mesh, mesh version and
  // vertex count all match. Version 0 never counts as a match, so such a transform is recomputed
  // each time.
  if (p.transformVersion == version && version != 0 && p.mesh == mr.mesh && p.meshVersion == mesh.version &&
      p.vertexCount == mesh.vertices.size())
    return p;
  p.transformVersion = version;
  p.mesh = mr.mesh;
  p.meshVersion = mesh.version;
  p.vertexCount = mesh.vertices.size();
  p.model = Matrix4::TRS(t.position(), t.rotation(), t.lossyScale());
  p.bounds = WorldBounds(mr.mesh, p.model);
  WorldSphere(mesh, p.model, p.centre, p.radius);
  return p;
}

void FrameCollector::CollectShadows(RenderFrame& frame) {
  ShadowPass& shadow = frame.shadow;
  const CameraPass* main = MainPass(frame);
  // Leaving here keeps the state Collect set: inactive, with no casters or batches. The stored
  // signature stays as it was.
  if (!shadows_ || shadowMapSize_ <= 0 || !frame.light.present || !main) return;
  const Camera& cam = *main->camera;
  Matrix4 viewProj = main->projection * main->view;
  focus_.clear();
  for (size_t i = 0; i < dynamic_.size(); ++i) {
    // Only moving casters steer the fit; static batches are tested against the finished map
    // further down but do not shape it.
    if (!dynamic_[i]->castShadows) continue;
    const Bounds& b = placed_[i]->bounds;
    if (!OutsideClip(viewProj, b)) focus_.push_back(b);
  }
  ShadowFit::View view{main->position, cam.transform().rotation(), cam.fieldOfView,
                       static_cast<float>(main->viewportW) / static_cast<float>(main->viewportH), cam.nearClip,
                       cam.farClip, cam.shadowDistance, cam.lensShiftX, cam.lensShiftY};
  // The fit has to come before the caster loops, which cull against shadow.viewProj. The seen
  // casters go in as focus_, the lens shift as part of the view.
  if (!ShadowFit::Fit(view, frame.light.direction, focus_, shadow, shadowMapSize_)) return;

  // Casters inside the map; glass and other see-through parts let the light by.
  for (size_t g : {size_t{3}, size_t{2}}) {
    for (auto& b : batchers_[g].batches()) {
      if (b.mesh->subMeshes[0].empty() || IsTransparent(*b.material)) continue;
      if (OutsideClip(shadow.viewProj, WorldBounds(b.mesh, Matrix4::Identity()))) continue;
      shadow.casters.push_back({&b.mesh, 0, b.material.get(), Matrix4::Identity(), 0.0f, false});
    }
  }
  for (size_t i = 0; i < dynamic_.size(); ++i) {
    const MeshRenderer& mr = *dynamic_[i];
    if (!mr.castShadows || OutsideClip(shadow.viewProj, placed_[i]->bounds)) continue;
    // A stand-in's outline casts the same shadow at the map's texel size, for less.
    const MeshPtr& shape = mr.lowDetailMesh && mr.lowDetailBelow > 0 ? mr.lowDetailMesh : mr.mesh;
    // Runs of opaque sub-meshes, each one draw; empty sub-meshes do not break a run.
    const Mesh& mesh = *shape;
    const int count = mesh.subMeshCount();
    const Matrix4& M = placed_[i]->model;
    // The determinant of the upper 3 x 3 part; negative means the model mirrors and triangle
    // winding flips. Scale (-1, 1, 1) gives -1, while (-1, -1, 1) gives +1 and is just a turn.
    bool mirrored = M.At(0, 0) * (M.At(1, 1) * M.At(2, 2) - M.At(1, 2) * M.At(2, 1)) -
                        M.At(0, 1) * (M.At(1, 0) * M.At(2, 2) - M.At(1, 2) * M.At(2, 0)) +
                        M.At(0, 2) * (M.At(1, 0) * M.At(2, 1) - M.At(1, 1) * M.At(2, 0)) <
                    0;
    int runStart = -1;
    // Closes the open run before sub-mesh `end`. With 0 opaque, 1 empty, 2 opaque and 3 glass, the
    // run starts at 0 and closes at 3, giving one draw of three sub-meshes. When no run is open
    // nothing is added, so the call after the loop is harmless. The draw carries the first
    // material, whichever sub-meshes it spans.
    auto endRun = [&](int end) {
      if (runStart >= 0)
        shadow.casters.push_back(
            {&shape, runStart, mr.materials[0].get(), M, 0.0f, false, end - runStart, mirrored});
      runStart = -1;
    };
    for (int s = 0; s < count; ++s) {
      if (mesh.subMeshes[static_cast<size_t>(s)].empty()) continue;
      const MaterialPtr& mat = mr.materials[std::min(static_cast<size_t>(s), mr.materials.size() - 1)];
      if (mat && (!IsTransparent(*mat) || mat->solidShadow)) {
        if (runStart < 0) runStart = s;
      } else {
        endRun(s);
      }
    }
    endRun(count);
  }

  // Same geometry next to each other (in place: std::sort takes no heap), then cut
  // into instanced batches.
  auto key = [](const MeshDraw& d) { return std::tuple(d.mesh->get(), d.subMesh, d.subMeshes, d.mirrored); };
  // `mirrored` is part of the key so that instances of opposite winding do not share a batch.
  std::sort(shadow.casters.begin(), shadow.casters.end(),
            [&](const MeshDraw& a, const MeshDraw& b) { return key(a) < key(b); });
  for (uint32_t i = 0; i < shadow.casters.size(); ++i) {
    // Comparing with the first caster of the last batch is enough because equal keys are adjacent
    // after the sort. Keys A, A, B give batches {0, 2} and {2, 1}; a full batch makes the next
    // equal caster open a new one.
    bool joins = !shadow.batches.empty() && shadow.batches.back().count < ShadowPass::kMaxInstances &&
                 key(shadow.casters[shadow.batches.back().first]) == key(shadow.casters[i]);
    if (joins) ++shadow.batches.back().count;
    else shadow.batches.push_back({i, 1});
  }

  // Taken after the sort, since the hash depends on order. It covers the light's matrix and each
  // caster's mesh, mesh version, sub-mesh range and model, so a scene at rest repeats the value
  // and the old map can stay.
  uint64_t sig = MixMatrix(shadow.casters.size() + 1, shadow.viewProj);
  for (const MeshDraw& d : shadow.casters) {
    sig = Mix(sig, reinterpret_cast<uintptr_t>(d.mesh->get()));
    sig = Mix(sig, (*d.mesh)->version);
    sig = Mix(sig, static_cast<uint64_t>(d.subMesh) << 32 | static_cast<uint32_t>(d.subMeshes));
    sig = MixMatrix(sig, d.model);
  }
  shadow.redraw = sig != shadowSignature_;
  shadowSignature_ = sig;
}

void FrameCollector::CollectUi(const Runtime&, RenderFrame& frame) {
  float scale = Canvas::ScaleFactor(static_cast<float>(frame.screenW), static_cast<float>(frame.screenH));
  frame.uiScale = scale;
  // The same order the UI system hit-tests in, reversed.
  UiSystem::CanvasesInDrawOrder(canvases_);
  const Rect root = RectTransform::RootRect();
  // Every canvas starts from the same root rectangle with no turn; the draws are appended, so a
  // later canvas lies above an earlier one.
  for (Canvas* c : canvases_) WalkUi(c->gameObject(), root, frame, scale, UiTransform{}, 0.0f);
  CollectFocus(frame, scale);
}

void FrameCollector::CollectFocus(RenderFrame& frame, float scale) {
  // The keyboard focus: an amber frame round the control, above every canvas, so it
  // shows on any background.
  UiSystem* ui = UiSystem::Current();
  Rect r;
  if (!ui || !ui->focus().ShownRect(r)) return;
  auto frameOf = [&](float out, float w, Color color) {
    const float x0 = r.x - out, y0 = r.y - out, x1 = r.x + r.w + out, y1 = r.y + r.h + out;
    // The upright strips are shortened by the width at both ends, so the corners are not covered
    // twice; with the edge colour's alpha of 0.85 an overlap would show darker.
    const Rect strips[4] = {{x0, y0, x1 - x0, w}, {x0, y1 - w, x1 - x0, w}, {x0, y0 + w, w, y1 - y0 - 2 * w},
                            {x1 - w, y0 + w, w, y1 - y0 - 2 * w}};
    for (const Rect& s : strips) {
      UiDraw d;
      d.x = s.x * scale;
      d.y = s.y * scale;
      d.w = s.w * scale;
      d.h = s.h * scale;
      d.color = color;
      frame.ui.push_back(d);
    }
  };
  // A thin dark edge outside the amber keeps it visible on amber and white alike.
  const float gap = FocusNavigator::kOutlineGap, w = FocusNavigator::kOutlineWidth;
  // Both frames begin `gap` outside the control: the dark one is w + 3 wide, the amber one w.
  // Drawn second, the amber covers the inner part and leaves 3 canvas units of dark outside it.
  frameOf(gap + w + 3.0f, w + 3.0f, kFocusEdge);
  frameOf(gap + w, w, kFocusColor);
}

void FrameCollector::WalkUi(Object& o, const Rect& parentRect, RenderFrame& frame, float scale,
                            const UiTransform& parentXf, float parentRotation) {
  // Returning here drops the whole subtree, not just this object.
  if (!o.activeInHierarchy() || o.isDestroyed()) return;
  Rect r = parentRect;
  UiTransform xf = parentXf;
  float rotation = parentRotation;
  using Kind = Component::Kind;
  auto* rt = static_cast<RectTransform*>(o.FirstOfKind(Kind::RectTransform));
  // An object that carries a canvas keeps the rectangle it was given instead of being laid out
  // inside it. One without a RectTransform draws nothing itself but passes the parent's rectangle
  // on.
  if (rt && !o.FirstOfKind(Kind::Canvas)) {
    r = rt->RectInParent(parentRect);
    // Turned about Z and scaled about its own pivot; other axes of the local rotation
    // have no meaning on a flat canvas and are left out.
    const Transform& t = o.transform();
    Vector3 s = t.localScale();
    Vector3 across = t.localRotation() * Vector3::Right();
    // The turn is the angle of the rotated X axis seen flat: 30 degrees about Z gives (0.87, 0.5)
    // and so 30. If the axis points straight along Z there is no angle to read, and 0 is used.
    float turn = (across.x == 0 && across.y == 0) ? 0.0f : std::atan2(across.y, across.x) * Mathf::Rad2Deg;
    if (turn != 0 || s.x != 1 || s.y != 1) {
      // The pivot is in window pixels like the draws: x 100, width 200, pivot 0.5 at scale 2 gives
      // 400. The rectangle itself stays unturned, so children are laid out as if upright and get
      // the turn through xf.
      Vector2 pivot{(r.x + r.w * rt->pivot.x) * scale, (r.y + r.h * rt->pivot.y) * scale};
      xf = parentXf * UiTransform::About(pivot, turn, s.x, s.y);
      rotation += turn;
    }
  }
  if (rt) {
    // The tint applies to this object's own images and texts only; it is not handed to children,
    // so a label on a child object keeps its colour when the control is disabled.
    Color tint = Color::White();
    if (auto* sel = static_cast<Selectable*>(o.FirstOfKind(Kind::Selectable)); sel && sel->enabled()) {
      if (!sel->interactable) tint = sel->disabledTint;
      else if (sel->isPressed()) tint = {0.78f, 0.78f, 0.78f, 1.0f};
    }
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      const Kind kind = c->kind();
      if (kind != Kind::Image && kind != Kind::Text) continue;
      UiDraw d;
      d.x = r.x * scale;
      d.y = r.y * scale;
      d.w = r.w * scale;
      d.h = r.h * scale;
      d.transform = xf;
      d.rotation = rotation;
      if (kind == Kind::Image) {
        auto* img = static_cast<Image*>(c.get());
        d.color = Multiply(img->color, tint);
        if (d.color.a <= 0.0f) continue;
        // A plain texture takes precedence over a sprite and keeps the draw's default texture
        // coordinates; a sprite narrows them to its cell. With neither, the draw has no texture
        // set.
        if (img->texture) {
          d.texture = &img->texture;
        } else if (img->sprite && img->sprite->texture) {
          const Sprite& sp = *img->sprite;
          float tw = static_cast<float>(sp.texture->width), th = static_cast<float>(sp.texture->height);
          d.texture = &sp.texture;
          d.u0 = sp.x / tw;
          d.v0 = sp.y / th;
          d.u1 = (sp.x + sp.w) / tw;
          d.v1 = (sp.y + sp.h) / th;
          if (img->preserveAspect && sp.w > 0 && sp.h > 0) {
            float a = static_cast<float>(sp.w) / static_cast<float>(sp.h);
            // The largest size of the sprite's shape that fits: a square sprite in 200 x 100
            // becomes 100 x 100 and moves 50 right to stay centred.
            float fitW = std::min(d.w, d.h * a), fitH = fitW / a;
            d.x += (d.w - fitW) * 0.5f;
            d.y += (d.h - fitH) * 0.5f;
            d.w = fitW;
            d.h = fitH;
          }
        }
        // Fill cuts from the right, after any aspect fit: width 200 with u from 0.25 to 0.75 at
        // fill 0.5 becomes width 100 with u up to 0.5. Both must shrink together or the picture
        // would squash. The flip comes last, so it mirrors the part that is left.
        float fill = Mathf::Clamp01(img->fillAmount);
        if (fill <= 0.0f) continue;
        d.w *= fill;
        d.u1 = d.u0 + (d.u1 - d.u0) * fill;
        if (img->flipHorizontally) std::swap(d.u0, d.u1);
        frame.ui.push_back(d);
      } else {
        auto* txt = static_cast<Text*>(c.get());
        d.color = Multiply(txt->color, tint);
        if (txt->text.empty() || d.color.a <= 0.0f) continue;
        d.kind = UiDraw::Kind::Text;
        // The draw refers to the component instead of copying the string, so the text must survive
        // until the frame is drawn.
        d.text = txt;
        d.pixelSize = txt->fontSize * scale * TextSize::Scale();
        // Text set smaller than kSmallest uses its own size as the minimum, so the limit does not
        // enlarge it. The user's text scale is left out here, unlike in pixelSize.
        d.minPixelSize = std::min(txt->fontSize, TextSize::kSmallest) * scale;
        frame.ui.push_back(d);
      }
    }
  }
  // Children after their parent; later siblings above earlier ones.
  for (Transform* child : o.transform().children()) WalkUi(child->gameObject(), r, frame, scale, xf, rotation);
}

}  // namespace kw::engine
