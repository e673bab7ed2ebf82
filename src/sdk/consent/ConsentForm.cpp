/*
 * Builds the modal consent overlay and carries the player's choice back to the consent service.
 * Load posts a completion with either a fresh form or an error; Show then checks that the form may
 * appear, puts its objects under the service's top canvas and registers them there. A button press
 * reaches Answered, which removes the overlay, records the choice and runs the callback given to
 * Show. The form must be owned by a shared_ptr, since the buttons refer back to it weakly.
 */
#include "sdk/consent/ConsentForm.h"

#include "sdk/consent/ConsentService.h"

namespace kw::sdk {

using namespace kw::engine;

namespace {
Object* UiObject(const char* name, Object* parent, Vector2 pos, Vector2 size) {
  Object* o = Object::Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return o;
}
void AddText(Object* parent, const char* name, const char* text, Vector2 pos, Vector2 size, float fontSize) {
  auto* t = UiObject(name, parent, pos, size)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
}
}  // namespace

void ConsentForm::Load(std::function<void(std::shared_ptr<ConsentForm>, const FormError*)> completion) {
  auto& service = ConsentService::Get();
  service.CountFormLoad();
  std::optional<FormError> error;
  if (Application::internetReachability() == NetworkReachability::NotReachable)
    error = FormError{2, "Error loading the consent form: no internet connection."};
  else if (service.settings().failLoad)
    error = FormError{1, "Internal error: the consent form could not be loaded (injected)."};
  else if (!service.formAvailable())
    error = FormError{3, "No consent form is available: update the consent information first."};
  // Reset raises the generation, so a completion posted before it finds a different number and is
  // dropped.
  const unsigned long gen = service.generation();
  MainThread::Post([gen, error, completion = std::move(completion)] {
    if (gen != ConsentService::Get().generation() || !completion) return;
    if (error) completion(nullptr, &*error);
    else completion(std::make_shared<ConsentForm>(), nullptr);
  });
}

void ConsentForm::Show(std::function<void(const FormError*)> dismissed) {
  auto& service = ConsentService::Get();
  std::optional<FormError> error;
  if (shown_) error = FormError{4, "This consent form has already been shown; load a new one."};
  else if (service.formShowing()) error = FormError{5, "Another consent form is already on screen."};
  else if (service.settings().failShow) error = FormError{1, "Internal error: the consent form could not be shown (injected)."};
  if (error) {
    if (dismissed) dismissed(&*error);
    return;
  }
  // Set only once the checks have passed, so a form refused with code 5 or 1 can be shown later,
  // while one that has appeared gets code 4.
  shown_ = true;
  dismissed_ = std::move(dismissed);

  Object* root = Object::Create("ConsentForm", service.TopCanvas());
  auto* rt = root->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  root->AddComponent<Image>()->color = {0, 0, 0, 0.85f};  // takes every pointer hit: modal
  Object* panel = UiObject("ConsentPanel", root, {0, 0}, {1300, 760});
  panel->AddComponent<Image>()->color = {0.96f, 0.96f, 0.96f, 1};
  AddText(panel, "ConsentTitle", "Your privacy", {0, 280}, {1200, 100}, 64);
  AddText(panel, "ConsentBody",
          "Kerbwise shows adverts to stay free. With your consent, our advertising partners may use\n"
          "data about this device to choose adverts that suit you. You can decline and still play;\n"
          "you will then see adverts that are not personalised.",
          {0, 60}, {1200, 300}, 34);
  // The caller must keep the form alive until the answer; a press after it is gone does nothing.
  std::weak_ptr<ConsentForm> weak = weak_from_this();
  auto button = [&](const char* name, const char* label, float x, Color colour, bool accepted) {
    Object* b = UiObject(name, panel, {x, -250}, {460, 120});
    b->AddComponent<Image>()->color = colour;
    b->AddComponent<Button>()->AddListener([weak, accepted] {
      if (auto self = weak.lock()) self->Answered(accepted);
    });
    AddText(b, "Label", label, {0, 0}, {440, 100}, 44);
  };
  // Centres 520 apart and widths of 460 leave a gap of 60 between the buttons.
  button("ConsentAccept", "Accept", 260, {0.16f, 0.55f, 0.25f, 1}, true);
  button("ConsentDecline", "Decline", -260, {0.45f, 0.45f, 0.45f, 1}, false);
  overlay_ = Ref<Object>(root);
  service.SetFormObject(root);
}

void ConsentForm::Answered(bool accepted) {
  // The callback may release the last outside reference; this one keeps the members valid to the
  // end.
  auto keep = shared_from_this();
  Object* o = overlay_.Get();
  if (!o) return;  // answered already
  Object::Destroy(o);
  overlay_.Reset();
  auto& service = ConsentService::Get();
  // The slot is freed and the answer stored before the callback runs, so the callback can read the
  // answer and show another form at once.
  service.SetFormObject(nullptr);
  service.Answer(accepted);
  auto done = std::move(dismissed_);
  dismissed_ = nullptr;
  if (done) done(nullptr);
}

}  // namespace kw::sdk
