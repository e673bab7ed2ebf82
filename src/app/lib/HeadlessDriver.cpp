#include "app/lib/HeadlessDriver.h"

#include <cmath>

#include "app/lib/GameSession.h"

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

HeadlessDriver::HeadlessDriver(GameSession& session, float frameTime) : session_(session), frameTime_(frameTime) {}

void HeadlessDriver::Frame() { session_.runtime().Frame(frameTime_); }
void HeadlessDriver::StepFrames(long n) {
  for (long i = 0; i < n && !session_.runtime().quitRequested(); ++i) Frame();
}
void HeadlessDriver::StepSeconds(float seconds) {
  StepFrames(static_cast<long>(std::ceil(seconds / frameTime_ - 1e-4)));
}

Object* HeadlessDriver::Find(std::string_view path) const {
  auto& objects = session_.runtime().objects();
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  Object* fallback = nullptr;
  for (auto& o : objects) {
    if (o->isDestroyed()) continue;
    Object* hit = nullptr;
    if (slash == std::string_view::npos) {
      if (o->name() == head) hit = o.get();
    } else if (o->parent() == nullptr && o->name() == head) {
      Transform* t = o->transform().Find(path.substr(slash + 1));
      if (t) hit = &t->gameObject();
    }
    if (!hit) continue;
    if (hit->activeInHierarchy()) return hit;
    if (!fallback) fallback = hit;
  }
  return fallback;
}

const char* HeadlessDriver::Describe(PressResult r) {
  switch (r) {
    case PressResult::Done: return "pressed";
    case PressResult::NotFound: return "no such object";
    case PressResult::Inactive: return "the object is inactive";
    case PressResult::NotAWidget: return "the object has no button or toggle";
    case PressResult::NotInteractable: return "the control is not interactable";
  }
  return "?";
}

HeadlessDriver::PressResult HeadlessDriver::Press(std::string_view path) {
  Object* o = Find(path);
  if (!o) return PressResult::NotFound;
  if (!o->activeInHierarchy()) return PressResult::Inactive;
  if (auto* b = o->GetComponent<Button>()) {
    if (!b->interactable) return PressResult::NotInteractable;
    b->Press();
    return PressResult::Done;
  }
  if (auto* t = o->GetComponent<Toggle>()) {
    if (!t->interactable) return PressResult::NotInteractable;
    t->Press();
    return PressResult::Done;
  }
  return PressResult::NotAWidget;
}

HeadlessDriver::PressResult HeadlessDriver::Hold(std::string_view path, float seconds) {
  Object* o = Find(path);
  if (!o) return PressResult::NotFound;
  if (!o->activeInHierarchy()) return PressResult::Inactive;
  auto* s = o->GetComponent<Selectable>();
  if (!s) return PressResult::NotAWidget;
  if (!s->interactable) return PressResult::NotInteractable;
  Ref<Selectable> ref(s);
  s->SetPressed(true);
  StepSeconds(seconds);
  if (ref) ref->SetPressed(false);
  return PressResult::Done;
}

void HeadlessDriver::HoldKey(KeyCode key, float seconds) {
  auto& input = session_.headlessInput();
  input.Queue([key](InputState& s) { s.SetKey(key, true); });
  StepSeconds(seconds);
  input.Queue([key](InputState& s) { s.SetKey(key, false); });
  Frame();
}

}  // namespace kw::app
