/*
 * Builds the modal overlay for a full-screen advert, reports its events and takes it down again.
 * ShowOverlay either refuses with an error event or creates the objects, connects the buttons to
 * an AdOverlay and registers the overlay with the service. The AdOverlay calls back for closing
 * and clicking, while Destroy ends things without a closed event. An advert must be owned by a
 * shared_ptr, because these paths call shared_from_this.
 */
#include "sdk/ads/FullScreenAd.h"

#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdsService.h"

namespace kw::sdk {

using namespace kw::engine;

namespace {
// The anchor doubles as the pivot, so pos is the gap between matching points. The close button
// uses {1, 1} with {-40, -40}: its top right corner sits 40 units in from the canvas's top right
// corner.
Object* UiObject(const char* name, Object* parent, Vector2 pos, Vector2 size, Vector2 anchor) {
  Object* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return o;
}
Text* AddText(Object* parent, const char* name, std::string text, Vector2 pos, Vector2 size, float fontSize) {
  Object* o = UiObject(name, parent, pos, size, {0.5f, 0.5f});
  auto* t = o->AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  return t;
}
}  // namespace

FullScreenAd::~FullScreenAd() = default;

void FullScreenAd::Fire(const std::function<void()>& handler) {
  auto keep = shared_from_this();
  auto h = handler;  // a handler may replace or clear the handlers, or destroy the advert
  if (h) h();
}

void FullScreenAd::Destroy() {
  destroyed_ = true;
  // The service's overlay is cleared only if this advert has one up; otherwise destroying an idle
  // advert would unregister the overlay of another that is showing.
  if (Object* o = overlay_.Get()) {
    Object::Destroy(o);
    AdsService::Get().SetOverlay(nullptr);
  }
  overlay_.Reset();
}

void FullScreenAd::ShowOverlay(const char* label, float closeAfter, float rewardAfter, std::function<void()> earned) {
  auto& service = AdsService::Get();
  // The first reason that applies wins. A refused show leaves shown_ false, so an advert turned
  // away because another was up can be tried again later.
  std::optional<AdError> error;
  if (destroyed_) error = AdError{AdError::kNotReady, "The ad has been destroyed."};
  else if (shown_) error = AdError{AdError::kAlreadyShown, "The ad has already been shown."};
  else if (service.fullScreenShowing()) error = AdError{AdError::kBusy, "Another full-screen ad is already showing."};
  else error = service.InjectedShowError();
  if (error) {
    auto keep = shared_from_this();
    auto h = OnAdFullScreenContentFailed;
    if (h) h(*error);
    return;
  }
  shown_ = true;

  Object* root = UiObject("AdOverlay", service.TopCanvas(), {0, 0}, {0, 0}, {0, 0});
  auto* rootRect = root->GetComponent<RectTransform>();
  rootRect->anchorMax = {1, 1};  // stretched over the whole canvas: the advert is modal
  root->AddComponent<Image>()->color = {0, 0, 0, 0.82f};

  Object* card = UiObject("AdCard", root, {0, 0}, {1100, 620}, {0.5f, 0.5f});
  card->AddComponent<Image>()->color = content_.colour;
  auto* body = card->AddComponent<Button>();
  AddText(card, "AdLabel", std::string(label) + "  -  Kerbwise Studio", {0, 250}, {1000, 60}, 30);
  AddText(card, "AdTitle", content_.title, {0, 90}, {1000, 140}, 88)->bold = true;
  AddText(card, "AdTagline", content_.tagline, {0, -40}, {1000, 80}, 44);
  AddText(card, "AdCallToAction", "Tap to find out more", {0, -200}, {1000, 70}, 40);

  Object* close = UiObject("AdClose", root, {-40, -40}, {420, 90}, {1, 1});
  close->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.9f};
  auto* closeButton = close->AddComponent<Button>();
  auto* closeLabel = AddText(close, "AdCloseLabel", "X", {0, 0}, {400, 80}, 36);

  auto* overlay = root->AddComponent<AdOverlay>();
  // The overlay owns a handle to the advert, so the advert outlives the game's own handle while it
  // is on screen. OverlayClosed releases it.
  overlay->ad = shared_from_this();
  overlay->closeAfter = closeAfter;
  overlay->rewardAfter = rewardAfter;
  overlay->earned = std::move(earned);
  overlay->closeButton = Ref<Button>(closeButton);
  overlay->closeLabel = Ref<Text>(closeLabel);
  // With a positive delay the button starts disabled, so an early tap cannot close the advert.
  closeButton->interactable = closeAfter <= 0;
  Ref<AdOverlay> ref(overlay);
  // The listeners hold a Ref and test it, so a press does nothing once the overlay is gone.
  closeButton->AddListener([ref] { if (ref) ref->Close(); });
  body->AddListener([ref] { if (ref) ref->Click(); });

  // Recorded before any event fires, so a handler that calls Destroy finds the overlay and can
  // remove it.
  overlay_ = Ref<Object>(root);
  service.SetOverlay(root);

  Fire(OnAdFullScreenContentOpened);
  Fire(OnAdImpressionRecorded);
  auto paid = OnAdPaid;
  if (paid) paid(AdValue{"USD", content_.valueMicros});
}

void FullScreenAd::OverlayClosed() {
  auto keep = shared_from_this();  // the overlay held the last handle, maybe
  Object* o = overlay_.Get();
  // A second close finds no overlay and stops here, so the closed event is not repeated.
  if (!o) return;
  if (auto* ov = o->GetComponent<AdOverlay>()) ov->ad.reset();
  Object::Destroy(o);
  overlay_.Reset();
  AdsService::Get().SetOverlay(nullptr);
  // Fired last, when this overlay is already unregistered, so the handler does not see this advert
  // as still showing.
  if (!destroyed_) Fire(OnAdFullScreenContentClosed);
}

void FullScreenAd::OverlayClicked() {
  if (destroyed_) return;
  Fire(OnAdClicked);
  Application::OpenURL(content_.url);
}

}  // namespace kw::sdk
