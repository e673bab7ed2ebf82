#include "engine/render/FrameCollector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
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
  for (size_t i = 1; i < v.size(); ++i) {
    T x = v[i];
    size_t j = i;
    for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = x;
  }
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void AddMesh(CameraPass& pass, const MeshPtr& mesh, const std::vector<MaterialPtr>& materials,
             const Matrix4& model, Vector3 worldCenter) {
  float dist = Vector3::Distance(worldCenter, pass.position);
  for (int s = 0; s < mesh->subMeshCount(); ++s) {
    if (mesh->subMeshes[static_cast<size_t>(s)].empty()) continue;
    const MaterialPtr& mat = materials[std::min(static_cast<size_t>(s), materials.size() - 1)];
    if (!mat) continue;
    MeshDraw d{&mesh, s, mat.get(), model, dist};
    (mat->transparent || mat->color().a < 0.999f ? pass.transparent : pass.opaque).push_back(d);
  }
}

}  // namespace

Vector2 FrameCollector::CanvasToScreen(Vector2 p, float screenW, float screenH) {
  return p * Canvas::ScaleFactor(screenW, screenH);
}

void FrameCollector::Collect(const Runtime& runtime, int screenW, int screenH, RenderFrame& frame) {
  frame.screenW = screenW;
  frame.screenH = screenH;
  frame.passCount = 0;
  frame.ui.clear();
  frame.light = {};
  dynamic_.clear();
  static_.clear();
  sprites_.clear();
  cameras_.clear();
  canvases_.clear();

  for (auto& op : runtime.objects()) {
    Object& o = *op;
    if (o.isDestroyed() || !o.activeInHierarchy()) continue;
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      Component* comp = c.get();
      if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
        if (!mr->mesh || mr->materials.empty()) continue;
        if (mr->isStatic) static_.push_back(mr);
        else dynamic_.push_back(mr);
      } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
        if (sr->sprite && sr->sprite->texture) sprites_.push_back(sr);
      } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
        cameras_.push_back(cam);
      } else if (auto* light = dynamic_cast<Light*>(comp)) {
        if (!frame.light.present) {
          frame.light = {true, light->transform().forward(), light->color, light->intensity};
        }
      } else if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
        canvases_.push_back(canvas);
      }
    }
  }
  batcher_.Update(static_);

  // Cameras draw in ascending depth; equal depths keep creation order.
  StableSort(cameras_,
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (const Camera* cam : cameras_) {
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
    pass.viewportW = std::max(1, static_cast<int>(std::lround(cam->viewportW * tw)));
    pass.viewportH = std::max(1, static_cast<int>(std::lround(cam->viewportH * th)));
    float aspect = static_cast<float>(pass.viewportW) / static_cast<float>(pass.viewportH);
    pass.projection = Matrix4::Perspective(cam->fieldOfView, aspect, cam->nearClip, cam->farClip);

    for (auto& b : batcher_.batches()) {
      if (b.mesh->subMeshes[0].empty()) continue;
      MeshDraw d{&b.mesh, 0, b.material.get(), Matrix4::Identity(), 0.0f};
      (b.material->transparent || b.material->color().a < 0.999f ? pass.transparent : pass.opaque).push_back(d);
    }
    for (const MeshRenderer* mr : dynamic_) {
      const Transform& mt = mr->transform();
      Matrix4 model = Matrix4::TRS(mt.position(), mt.rotation(), mt.lossyScale());
      AddMesh(pass, mr->mesh, mr->materials, model, mt.position());
    }
    // Transparent geometry draws back to front.
    StableSort(pass.transparent,
                     [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
    for (const SpriteRenderer* sr : sprites_) {
      const Sprite& sp = *sr->sprite;
      float aspect2 = sp.h > 0 ? static_cast<float>(sp.w) / static_cast<float>(sp.h) : 1.0f;
      pass.sprites.push_back({&sp, sr->color, sr->transform().position(), sr->worldSize * aspect2, sr->worldSize});
    }
    StableSort(pass.sprites, [&](const SpriteDraw& a, const SpriteDraw& b) {
      return Vector3::Distance(a.position, pass.position) > Vector3::Distance(b.position, pass.position);
    });
  }
  CollectUi(runtime, frame);
}

void FrameCollector::CollectUi(const Runtime&, RenderFrame& frame) {
  float scale = Canvas::ScaleFactor(static_cast<float>(frame.screenW), static_cast<float>(frame.screenH));
  frame.uiScale = scale;
  // The same order the UI system hit-tests in, reversed.
  UiSystem::CanvasesInDrawOrder(canvases_);
  const Rect root = RectTransform::RootRect();
  for (Canvas* c : canvases_) WalkUi(c->gameObject(), root, frame, scale, UiTransform{}, 0.0f);
}

void FrameCollector::WalkUi(Object& o, const Rect& parentRect, RenderFrame& frame, float scale,
                            const UiTransform& parentXf, float parentRotation) {
  if (!o.activeInHierarchy() || o.isDestroyed()) return;
  Rect r = parentRect;
  UiTransform xf = parentXf;
  float rotation = parentRotation;
  auto* rt = o.GetComponent<RectTransform>();
  if (rt && !o.GetComponent<Canvas>()) {
    r = rt->RectInParent(parentRect);
    // Turned about Z and scaled about its own pivot; other axes of the local rotation
    // have no meaning on a flat canvas and are left out.
    const Transform& t = o.transform();
    Vector3 s = t.localScale();
    Vector3 across = t.localRotation() * Vector3::Right();
    float turn = (across.x == 0 && across.y == 0) ? 0.0f : std::atan2(across.y, across.x) * Mathf::Rad2Deg;
    if (turn != 0 || s.x != 1 || s.y != 1) {
      Vector2 pivot{(r.x + r.w * rt->pivot.x) * scale, (r.y + r.h * rt->pivot.y) * scale};
      xf = parentXf * UiTransform::About(pivot, turn, s.x, s.y);
      rotation += turn;
    }
  }
  if (rt) {
    Color tint = Color::White();
    if (auto* sel = o.GetComponent<Selectable>(); sel && sel->enabled()) {
      if (!sel->interactable) tint = sel->disabledTint;
      else if (sel->isPressed()) tint = {0.78f, 0.78f, 0.78f, 1.0f};
    }
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      UiDraw d;
      d.x = r.x * scale;
      d.y = r.y * scale;
      d.w = r.w * scale;
      d.h = r.h * scale;
      d.transform = xf;
      d.rotation = rotation;
      if (auto* img = dynamic_cast<Image*>(c.get())) {
        d.color = Multiply(img->color, tint);
        if (d.color.a <= 0.0f) continue;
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
            float fitW = std::min(d.w, d.h * a), fitH = fitW / a;
            d.x += (d.w - fitW) * 0.5f;
            d.y += (d.h - fitH) * 0.5f;
            d.w = fitW;
            d.h = fitH;
          }
        }
        float fill = Mathf::Clamp01(img->fillAmount);
        if (fill <= 0.0f) continue;
        d.w *= fill;
        d.u1 = d.u0 + (d.u1 - d.u0) * fill;
        if (img->flipHorizontally) std::swap(d.u0, d.u1);
        frame.ui.push_back(d);
      } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
        d.color = Multiply(txt->color, tint);
        if (txt->text.empty() || d.color.a <= 0.0f) continue;
        d.kind = UiDraw::Kind::Text;
        d.text = txt;
        d.pixelSize = txt->fontSize * scale;
        frame.ui.push_back(d);
      }
    }
  }
  // Children after their parent; later siblings above earlier ones.
  for (Transform* child : o.transform().children()) WalkUi(child->gameObject(), r, frame, scale, xf, rotation);
}

}  // namespace kw::engine
