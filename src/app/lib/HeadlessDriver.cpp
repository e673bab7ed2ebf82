#include "app/lib/HeadlessDriver.h"

#include <cmath>

#include "app/lib/GameSession.h"
#include "app/lib/StopSignal.h"
#include "platforms/headless/HeadlessBackends.h"

namespace kw::app {

using namespace kw::engine;

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
  struct Entry {
    std::string_view name;
    KeyCode key;
  };
  static constexpr Entry kKeys[] = {
      {"Up", KeyCode::Up},         {"Down", KeyCode::Down},     {"Left", KeyCode::Left},
      {"Right", KeyCode::Right},   {"W", KeyCode::W},           {"A", KeyCode::A},
      {"S", KeyCode::S},           {"D", KeyCode::D},           {"R", KeyCode::R},
      {"Space", KeyCode::Space},   {"Escape", KeyCode::Escape}, {"Return", KeyCode::Return},
      {"P", KeyCode::P},           {"M", KeyCode::M},           {"C", KeyCode::C},
      {"Tab", KeyCode::Tab},       {"F11", KeyCode::F11},       {"LeftShift", KeyCode::LeftShift},
  };
  for (auto& k : kKeys)
    if (k.name == name) return k.key;
  return std::nullopt;
}

HeadlessDriver::HeadlessDriver(GameSession& session, float frameTime)
    : session_(session), frameTime_(frameTime), windowed_(session.headlessInput() == nullptr) {}

// In a window every frame is shown as well, so a script's run can be watched and
// photographed; frames keep the script's fixed length either way.
void HeadlessDriver::Frame() {
  session_.runtime().Frame(frameTime_);
  if (windowed_) session_.host().Present();
}
bool HeadlessDriver::Ended() {
  return session_.runtime().quitRequested() || StopRequested() ||
         (windowed_ && session_.host().backends().input().window().quit);
}
void HeadlessDriver::StepFrames(long n) {
  for (long i = 0; i < n && !Ended(); ++i) Frame();
}
void HeadlessDriver::StepSeconds(float seconds) {
  // Durations come through ParseSeconds; anything else is no time at all rather than a
  // float-to-integer cast out of range.
  const double frames = std::ceil(static_cast<double>(seconds) / frameTime_ - 1e-4);
  if (!(frames > 0) || frames > 1e12) return;
  StepFrames(static_cast<long>(frames));
}

// The UI system's lookup serves any object, UI or not.
Object* HeadlessDriver::Find(std::string_view path) const { return UiSystem::FindWidget(path); }

const char* HeadlessDriver::Describe(PressResult r) {
  switch (r) {
    case PressResult::Done: return "pressed";
    case PressResult::NotFound: return "no such object";
    case PressResult::Inactive: return "the object is inactive";
    case PressResult::NotAWidget: return "the object has no button or toggle";
    case PressResult::NotInteractable: return "the control is not interactable";
    case PressResult::Covered: return "another widget covers the control";
  }
  return "?";
}

HeadlessDriver::PressResult HeadlessDriver::Check(std::string_view path, Object*& out) const {
  Object* o = Find(path);
  out = o;
  if (!o) return PressResult::NotFound;
  if (!o->activeInHierarchy()) return PressResult::Inactive;
  auto* s = o->GetComponent<Selectable>();
  if (!s) return PressResult::NotAWidget;
  if (!s->interactable) return PressResult::NotInteractable;
  return PressResult::Done;
}

// The widget itself (or its label, a child) is what a pointer at `centre` hits.
static bool OnTop(UiSystem& ui, Object& widget, Vector2 centre) {
  Object* top = ui.Raycast(centre);
  return top && (top == &widget || top->transform().IsChildOf(widget.transform()));
}

// Presses go through the UI system's hit test at the widget's centre, as a finger
// would: a control covered by another one (an advert, a panel) cannot be pressed.
HeadlessDriver::PressResult HeadlessDriver::Press(std::string_view path) {
  Object* o;
  PressResult r = Check(path, o);
  if (r != PressResult::Done) return r;
  UiSystem* ui = UiSystem::Current();
  if (!ui) {
    if (auto* b = o->GetComponent<Button>()) b->Press();
    else if (auto* t = o->GetComponent<Toggle>()) t->Press();
    return PressResult::Done;
  }
  Vector2 centre = UiSystem::WidgetCentre(*o);
  if (!OnTop(*ui, *o, centre)) return PressResult::Covered;
  ui->ClickAt(centre);
  return PressResult::Done;
}

HeadlessDriver::PressResult HeadlessDriver::Hold(std::string_view path, float seconds) {
  Object* o;
  PressResult r = Check(path, o);
  if (r != PressResult::Done) return r;
  UiSystem* ui = UiSystem::Current();
  Vector2 centre = UiSystem::WidgetCentre(*o);
  if (ui) {
    if (!OnTop(*ui, *o, centre)) return PressResult::Covered;
    ui->PressAt(centre);
    StepSeconds(seconds);
    ui->Release();
    return PressResult::Done;
  }
  Ref<Selectable> ref(o->GetComponent<Selectable>());
  ref->SetPressed(true);
  StepSeconds(seconds);
  if (ref) ref->SetPressed(false);
  return PressResult::Done;
}

void HeadlessDriver::HoldKey(KeyCode key, float seconds) { HoldKeys({key}, seconds); }

// Through the host's input queue, which follows the backend's poll: the same keys in a
// window (over whatever the keyboard says) as headless.
void HeadlessDriver::HoldKeys(const std::vector<KeyCode>& keys, float seconds) {
  auto& host = session_.host();
  host.QueueInput([keys](InputState& s) {
    for (KeyCode k : keys) s.SetKey(k, true);
  });
  StepSeconds(seconds);
  host.QueueInput([keys](InputState& s) {
    for (KeyCode k : keys) s.SetKey(k, false);
  });
  Frame();
}

bool HeadlessDriver::Screenshot(const std::string& path, std::string& error) {
  return session_.host().backends().SaveScreenshot(path, error);
}

}  // namespace kw::app
