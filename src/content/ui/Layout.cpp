#include "content/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "content/ui/Ui.h"
#include "api/ads_sdk.h"

namespace kw::content::ui {

namespace {

struct Insets {
  float left, right, top, bottom;
  bool operator==(const Insets&) const = default;
};

float UnitsPerPixel() {
  float scale = Canvas::ScaleFactor(static_cast<float>(std::max(1, Screen::width())),
                                    static_cast<float>(std::max(1, Screen::height())));
  return scale > 0 ? 1.0f / scale : 1.0f;
}

Insets SafeInsets() {
  const ScreenInsets cut = Screen::cutouts();
  const float u = UnitsPerPixel();
  return {style::kEdge + cut.left * u, style::kEdge + cut.right * u, style::kEdge + cut.top * u,
          style::kEdge + cut.bottom * u};
}

Insets FrameInsets() {
  Insets in = SafeInsets();
  const Rect root = RectTransform::RootRect();
  float band = 0;
  for (BannerSlot s : {BannerSlot::TopLeft, BannerSlot::TopCentre}) {
    Rect r = BannerStrip(s);
    band = std::max(band, root.y + root.h - r.y + style::kGap);
  }
  in.top = std::max(in.top, band);
  return in;
}

Rect Inset(const Insets& in) {
  const Rect root = RectTransform::RootRect();
  return {root.x + in.left, root.y + in.bottom, root.w - in.left - in.right, root.h - in.bottom - in.top};
}

// The objects that work out their own growth (frames and centred panels): a few per
// screen, looked up as the layout walks past.
std::vector<const Object*>& Owners() {
  static std::vector<const Object*> owners;
  return owners;
}
void Own(const Object& o) { Owners().push_back(&o); }
void Disown(const Object& o) { std::erase(Owners(), &o); }

// Growth with the player's text size: a frame's controls, and a dialog's panel with
// everything on it, are laid out that much larger (RectTransform::zoom), as far as the
// frame has room. A control grows about its anchor with everything on it, so controls
// anchored together keep their spacing; one that would leave the frame or meet another
// stops there while the rest grow on. Where a screen is full the texts are set smaller
// to fit, as at 100 %.
class Growth {
 public:
  // Whether the laid-out objects, the screen or the text size changed since the last
  // call: the zooms are then worked out again.
  bool Changed(const Object& root, float want) {
    uint64_t sig = Signature(root, want);
    if (sig == signature_) return false;
    signature_ = sig;
    return true;
  }
  // Sets `z` on o's shown subtree (o itself when `self`), leaving what grows on its own;
  // what is hidden gets its zoom when it shows, which changes the signature.
  static void Apply(Object& o, float z, bool self, bool hiddenToo = false) {
    if (self)
      if (auto* rt = o.GetComponent<RectTransform>()) rt->zoom = z;
    for (Transform* c : o.transform().children()) {
      Object& k = c->gameObject();
      if ((hiddenToo || k.activeSelf()) && !GrowsOnItsOwn(k) && !Fixed(k)) Apply(k, z, true, hiddenToo);
    }
  }
  // Back to 100 %: everything unzoomed, shown or not, and worked out afresh next time.
  void Reset(Object& root, bool self) {
    Apply(root, 1.0f, self, true);
    signature_ = 0;
  }

  static bool GrowsOnItsOwn(const Object& o);
  // Children of a side row keep their distance to their edge and their size.
  static bool Fixed(const Object& o) {
    auto* rt = o.GetComponent<RectTransform>();
    return rt && rt->edgeSpan > 0;
  }
  // The rectangle covered by `o` and everything shown on it, laid out at `z`.
  static Rect Extent(const Object& o, const Rect& parentRect, float z) {
    auto* rt = o.GetComponent<RectTransform>();
    const Rect r = rt ? rt->RectInParent(parentRect, Fixed(o) ? rt->zoom : z) : parentRect;
    float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    for (Transform* c : o.transform().children()) {
      const Object& k = c->gameObject();
      if (!k.activeSelf() || GrowsOnItsOwn(k)) continue;
      const Rect e = Extent(k, r, z);
      x0 = std::min(x0, e.x);
      y0 = std::min(y0, e.y);
      x1 = std::max(x1, e.x + e.w);
      y1 = std::max(y1, e.y + e.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }

 private:
  static uint64_t Mix(uint64_t h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
  }
  static uint64_t Signature(const Object& o, float want) {
    uint64_t h = Mix(14695981039346656037ull, want);
    const Rect frame = FrameRect();
    for (float v : {frame.x, frame.y, frame.w, frame.h}) h = Mix(h, v);
    return Walk(o, h);
  }
  // Over what is shown: a hidden object counts by its flag alone.
  static uint64_t Walk(const Object& o, uint64_t h) {
    h = Mix(h, o.activeSelf() ? 1.0f : 0.0f);
    if (!o.activeSelf()) return h;
    if (auto* rt = o.GetComponent<RectTransform>()) {
      Vector2 p = rt->anchoredPosition();
      for (float v : {p.x, p.y, rt->sizeDelta.x, rt->sizeDelta.y, rt->anchorMin.x, rt->anchorMin.y}) h = Mix(h, v);
    }
    for (Transform* c : o.transform().children()) {
      const Object& k = c->gameObject();
      if (!k.activeSelf()) h = Mix(h, 0.0f);
      else if (!GrowsOnItsOwn(k)) h = Walk(k, h);
    }
    return h;
  }

  uint64_t signature_ = 0;
};

bool Inside(const Rect& inner, const Rect& outer) {
  const float slack = 0.5f;
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}
bool Overlap(const Rect& a, const Rect& b) {
  return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > 0.5f &&
         std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > 0.5f;
}

// Keeps an object stretched over the screen less its insets, refitted when the screen
// size or its cut-outs change (a resized window, a turned phone); its controls grow
// with the text size.
class FrameFit : public Behaviour {
 public:
  bool belowBanners = true;
  void Fit() {
    Insets in = belowBanners ? FrameInsets() : SafeInsets();
    if (fitted_ && in == last_) return;
    fitted_ = true;
    last_ = in;
    auto* rt = gameObject().GetComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {0, 0};
    rt->sizeDelta = {-(in.left + in.right), -(in.top + in.bottom)};
    rt->SetAnchoredPosition({in.left, in.bottom});
  }
  void Awake() override { Own(gameObject()); }
  void OnDestroy() override { Disown(gameObject()); }
  void Update() override { Fit(); }
  void LateUpdate() override {
    Fit();
    const float want = TextSize::Scale();
    if (want == 1.0f) {
      if (grown_) growth_.Reset(gameObject(), false);
      grown_ = false;
      return;
    }
    if (!growth_.Changed(gameObject(), want)) return;
    Items(gameObject(), gameObject().GetComponent<RectTransform>()->WorldRect(), items_);
    Zooms(want);
    grown_ = true;
    for (const Item& it : items_)
      if (!Growth::Fixed(*it.o)) Growth::Apply(*it.o, it.zoom, true);
  }

 private:
  struct Item {
    Object* o;
    Rect parent;
    float zoom = 1;
  };
  // The frame's controls, looking through full-size layers (a side row) to what is on them.
  static void Items(Object& o, const Rect& r, std::vector<Item>& out) {
    out.clear();
    Collect(o, r, out);
  }
  static void Collect(Object& o, const Rect& r, std::vector<Item>& out) {
    for (Transform* c : o.transform().children()) {
      Object& k = c->gameObject();
      if (!k.activeSelf() || Growth::GrowsOnItsOwn(k)) continue;
      auto* rt = k.GetComponent<RectTransform>();
      const bool layer = rt && rt->anchorMin == Vector2{0, 0} && rt->anchorMax == Vector2{1, 1} &&
                         rt->sizeDelta == Vector2{0, 0} && rt->anchoredPosition() == Vector2{0, 0};
      if (layer) Collect(k, r, out);
      else out.push_back({&k, r});
    }
  }
  // Controls in one column or one row (one anchor, the same left and right edges or the
  // same top and bottom) stay the same size.
  static bool Aligned(const Object& a, const Rect& ra, const Object& b, const Rect& rb) {
    auto near = [](float x, float y) { return std::abs(x - y) < 0.5f; };
    const auto *ta = a.GetComponent<RectTransform>(), *tb = b.GetComponent<RectTransform>();
    if (!ta || !tb || ta->anchorMin != tb->anchorMin || ta->anchorMax != tb->anchorMax) return false;
    return (near(ra.x, rb.x) && near(ra.w, rb.w)) || (near(ra.y, rb.y) && near(ra.h, rb.h));
  }
  // Raises every control's zoom in steps up to `want`; a control that would leave the
  // frame or meet one it was clear of at 100 % keeps the step before, and so do the
  // others of its column or row.
  void Zooms(float want) {
    const Rect bound = gameObject().GetComponent<RectTransform>()->WorldRect();
    const size_t n = items_.size();
    std::vector<Rect> base(n), grown(n);
    std::vector<float> next(n);
    std::vector<bool> growing(n), inside(n);
    for (size_t i = 0; i < n; ++i) {
      items_[i].zoom = 1;
      base[i] = Growth::Extent(*items_[i].o, items_[i].parent, 1.0f);
      inside[i] = Inside(base[i], bound);
      growing[i] = !Growth::Fixed(*items_[i].o) && inside[i];
    }
    for (float step = 1.05f; step <= want + 0.001f; step += 0.05f) {
      for (size_t i = 0; i < n; ++i) next[i] = growing[i] ? std::min(step, want) : items_[i].zoom;
      for (bool settled = false; !settled;) {
        settled = true;
        for (size_t i = 0; i < n; ++i) grown[i] = Growth::Extent(*items_[i].o, items_[i].parent, next[i]);
        auto stop = [&](size_t i) {
          for (size_t k = 0; k < n; ++k) {
            if (k != i && !Aligned(*items_[i].o, base[i], *items_[k].o, base[k])) continue;
            if (next[k] == items_[k].zoom) continue;
            next[k] = items_[k].zoom;
            growing[k] = false;
            settled = false;
          }
        };
        for (size_t i = 0; i < n; ++i) {
          if (inside[i] && !Inside(grown[i], bound)) stop(i);
          for (size_t j = i + 1; j < n; ++j)
            if (!Overlap(base[i], base[j]) && Overlap(grown[i], grown[j])) {
              stop(i);
              stop(j);
            }
        }
      }
      for (size_t i = 0; i < n; ++i) items_[i].zoom = next[i];
    }
  }

  bool fitted_ = false;
  bool grown_ = false;
  Insets last_{};
  Growth growth_;
  std::vector<Item> items_;
};

Object* MakeFrame(Object* parent, const std::string& name, bool belowBanners) {
  Object* o = Fill(name, parent);
  auto* fit = o->AddComponent<FrameFit>();
  fit->belowBanners = belowBanners;
  fit->Fit();
  return o;
}

// Keeps a centred object (a dialog's panel) on the frame's centre as the screen changes,
// grown with the text size as far as the frame has room.
class FrameCentre : public Behaviour {
 public:
  void Fit() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    const Rect parent = ParentRect(), frame = FrameRect();
    if (parent.w <= 0 || parent.h <= 0) return;
    const Vector2 c = frame.center();
    const Vector2 at{(c.x - parent.x) / parent.w, (c.y - parent.y) / parent.h};
    if (rt->anchorMin != at || rt->anchorMax != at) rt->anchorMin = rt->anchorMax = at;
    if (rt->anchoredPosition() != Vector2{0, 0}) rt->SetAnchoredPosition({0, 0});
  }
  void Awake() override { Own(gameObject()); }
  void OnDestroy() override { Disown(gameObject()); }
  void Update() override { Fit(); }
  void LateUpdate() override {
    Fit();
    const float want = TextSize::Scale();
    if (want == 1.0f) {
      if (zoom_ != 1.0f) growth_.Reset(gameObject(), true);
      zoom_ = 1.0f;
      return;
    }
    if (growth_.Changed(gameObject(), want)) {
      // The largest step up to `want` at which the panel and all on it stay in the frame.
      const Rect parent = ParentRect(), frame = FrameRect();
      zoom_ = 1.0f;
      if (Inside(Growth::Extent(gameObject(), parent, 1.0f), frame))
        for (float z = want; z > 1.0f; z -= 0.05f)
          if (Inside(Growth::Extent(gameObject(), parent, z), frame)) {
            zoom_ = z;
            break;
          }
      Growth::Apply(gameObject(), zoom_, true);
    }
  }

 private:
  Rect ParentRect() const {
    Object* p = gameObject().parent();
    auto* prt = p ? p->GetComponent<RectTransform>() : nullptr;
    return prt && !p->GetComponent<Canvas>() ? prt->WorldRect() : RectTransform::RootRect();
  }
  Growth growth_;
  float zoom_ = 1.0f;
};

bool Growth::GrowsOnItsOwn(const Object& o) {
  return std::find(Owners().begin(), Owners().end(), &o) != Owners().end();
}

}  // namespace

Rect BannerStrip(BannerSlot slot) {
  const Rect root = RectTransform::RootRect();
  const ScreenInsets cut = Screen::cutouts();
  const float u = UnitsPerPixel();
  // The ads SDK places banners inside the display's cut-outs.
  const float left = root.x + cut.left * u, right = root.x + root.w - cut.right * u;
  const float top = root.y + root.h - cut.top * u, bottom = root.y + cut.bottom * u;
  switch (slot) {
    case BannerSlot::TopLeft: {
      Vector2 s = sdk::BannerView::SizeInCanvasUnits(sdk::AdSize::Banner());
      return {left, top - s.y, s.x, s.y};
    }
    case BannerSlot::TopCentre: {
      Vector2 s = sdk::BannerView::SizeInCanvasUnits(sdk::AdSize::Banner());
      return {(left + right - s.x) * 0.5f, top - s.y, s.x, s.y};
    }
    case BannerSlot::BottomLeft: {
      Vector2 s = sdk::BannerView::SizeInCanvasUnits(sdk::AdSize::MediumRectangle());
      return {left, bottom, s.x, s.y};
    }
  }
  return {};
}

Rect SafeRect() { return Inset(SafeInsets()); }
Rect FrameRect() { return Inset(FrameInsets()); }

Object* Frame(Object* canvas, const std::string& name) { return MakeFrame(canvas, name, true); }
Object* SafeFrame(Object* canvas, const std::string& name) { return MakeFrame(canvas, name, false); }

void CentreInFrame(Object* o) { o->AddComponent<FrameCentre>()->Fit(); }

Object* SideRow(Object* frame, const std::string& name) { return Fill(name, frame); }

void OnSideRow(Object* o) { o->GetComponent<RectTransform>()->edgeSpan = kSideRowSpan; }

}  // namespace kw::content::ui
