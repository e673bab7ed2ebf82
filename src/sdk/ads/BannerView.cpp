/*
 * Turns a loaded house advert into a clickable image with a text label on the ads canvas, and
 * keeps its visibility in step with Show, Hide and Destroy. LoadAd asks the service, its callback
 * filters stale answers, Loaded builds the view, and Refresh applies the flags and reports the
 * impression. The callbacks hold weak handles, so a pending request does not keep a banner alive.
 */
#include "sdk/ads/BannerView.h"

#include "sdk/ads/AdsService.h"

namespace kw::sdk {

using namespace kw::engine;

namespace {
// Gives a point as fractions of the parent, with x from left to right and y from bottom to top.
// Loaded uses it for the pivot too, so a corner banner touches its corner with its own matching
// corner.
Vector2 Anchor(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return {0.5f, 1};
    case AdPosition::Bottom: return {0.5f, 0};
    case AdPosition::TopLeft: return {0, 1};
    case AdPosition::TopRight: return {1, 1};
    case AdPosition::BottomLeft: return {0, 0};
    case AdPosition::BottomRight: return {1, 0};
    case AdPosition::Center: return {0.5f, 0.5f};
  }
  return {0.5f, 1};
}
}  // namespace

// Example: a 320 x 50 banner at 2 pixels per dp and a canvas scale of 0.5 gets 2 / 0.5 = 4 units
// per dp, so 1280 x 200 units.
Vector2 BannerView::SizeInCanvasUnits(AdSize size) {
  // Banner sizes are density-independent pixels; the canvas counts reference units.
  float scale = Canvas::ScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  if (scale <= 0) scale = 1;  // a zero-sized screen would give infinite units
  const float px = Screen::pixelsPerDp() / scale;
  return {static_cast<float>(size.width) * px, static_cast<float>(size.height) * px};
}

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
  return std::make_shared<BannerView>(std::move(adUnitId), size, position);
}

BannerView::~BannerView() {
  // The view is destroyed only while the engine runs, since a handle may outlive it at shutdown.
  if (EngineRunning())
    if (Object* o = view_.Get()) Object::Destroy(o);
}

bool BannerView::visible() const {
  Object* o = view_.Get();
  return o && o->activeSelf() && !destroyed_;
}

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) return;
  const unsigned long seq = ++loadSeq_;
  std::weak_ptr<BannerView> weak = weak_from_this();
  AdsService::Get().Load("banner", adUnitId_, request, [weak, seq](const AdError* error, const HouseAd* ad) {
    auto self = weak.lock();
    // After two LoadAd calls loadSeq_ is 2, so an answer carrying 1 is dropped. Numbers start at 1
    // while answeredSeq_ starts at 0, so the first answer is not taken for a repeat.
    if (!self || self->destroyed_ || seq != self->loadSeq_ || seq == self->answeredSeq_) return;
    self->answeredSeq_ = seq;
    if (error) {
      auto h = self->OnBannerAdLoadFailed;
      if (h) h(*error);
      return;
    }
    self->Loaded(*ad);
  });
}

void BannerView::Loaded(const HouseAd& ad) {
  // Handlers called below may drop the game's last handle; this one keeps the banner alive until
  // the method returns.
  auto keep = shared_from_this();
  loaded_ = true;
  content_ = ad;
  if (Object* old = view_.Get()) Object::Destroy(old);
  Vector2 units = SizeInCanvasUnits(size_);
  Object* o = Object::Create("Banner " + adUnitId_, AdsService::Get().TopCanvas());
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = Anchor(position_);
  rt->sizeDelta = units;
  // Inside the display's cut-outs, as the game's layout expects it (content/ui/Layout).
  const ScreenInsets cut = Screen::cutouts();
  const Vector2 a = Anchor(position_);
  // The division leaves 1 / scale, the canvas units per screen pixel: at a scale of 0.5 an 80
  // pixel cut-out becomes 160 units.
  const float u = units.x / static_cast<float>(size_.width) / Screen::pixelsPerDp();
  rt->SetAnchoredPosition({a.x == 0 ? cut.left * u : a.x == 1 ? -cut.right * u : 0,
                           a.y == 0 ? cut.bottom * u : a.y == 1 ? -cut.top * u : 0});
  o->AddComponent<Image>()->color = ad.colour;
  auto* button = o->AddComponent<Button>();
  button->keyFocus = false;  // a keyboard player presses the game, never the advert
  std::weak_ptr<BannerView> weak = weak_from_this();
  button->AddListener([weak] {
    if (auto self = weak.lock(); self && !self->destroyed_) {
      auto h = self->OnAdClicked;
      if (h) h();
      Application::OpenURL(self->content_.url);
    }
  });
  Object* label = Object::Create("BannerText", o);
  auto* lrt = label->AddComponent<RectTransform>();
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 1};
  lrt->sizeDelta = {0, 0};
  auto* text = label->AddComponent<Text>();
  text->text = ad.title + " - " + ad.tagline;
  text->fontSize = units.y * 0.4f;
  // Must be set before Refresh, which finds the view through it and returns early when there is
  // none.
  view_ = Ref<Object>(o);
  Refresh();
  auto loadedHandler = OnBannerAdLoaded;
  if (loadedHandler) loadedHandler();
}

void BannerView::Refresh() {
  Object* o = view_.Get();
  if (!o) return;
  o->SetActive(!hidden_ && !destroyed_);
  // Counted once per banner, not per load. A banner hidden while loading reports its impression at
  // the first Show instead.
  if (o->activeSelf() && !impression_) {
    impression_ = true;
    auto h = OnAdImpressionRecorded;
    if (h) h();
    auto paid = OnAdPaid;
    if (paid) paid(AdValue{"USD", content_.valueMicros / 10});
  }
}

void BannerView::Show() {
  if (destroyed_) return;
  hidden_ = false;
  Refresh();
}

void BannerView::Hide() {
  if (destroyed_) return;
  hidden_ = true;
  Refresh();
}

void BannerView::Destroy() {
  // Stays set for good: later Show, Hide and LoadAd calls return at once, and a pending answer is
  // discarded.
  destroyed_ = true;
  if (Object* o = view_.Get()) Object::Destroy(o);
  view_.Reset();
}

}  // namespace kw::sdk
