#include "content/ui/Layout.h"

#include <algorithm>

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

// Keeps an object stretched over the screen less its insets, refitted when the screen
// size or its cut-outs change (a resized window, a turned phone).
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
  void Update() override { Fit(); }

 private:
  bool fitted_ = false;
  Insets last_{};
};

Object* MakeFrame(Object* parent, const std::string& name, bool belowBanners) {
  Object* o = Fill(name, parent);
  auto* fit = o->AddComponent<FrameFit>();
  fit->belowBanners = belowBanners;
  fit->Fit();
  return o;
}

// Moves a centred object onto the frame's centre as the screen changes.
class FrameCentre : public Behaviour {
 public:
  void Fit() {
    const Rect root = RectTransform::RootRect(), frame = FrameRect();
    Vector2 at = frame.center() - root.center();
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
  }
  void Update() override { Fit(); }
};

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
