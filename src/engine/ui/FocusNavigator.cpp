#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace kw::engine {

namespace {

// What a press at a point would act on: the nearest active control on the hit object
// or its parents (as the pointer path finds it).
Selectable* ControlOf(Object* o) {
  for (; o; o = o->parent())
    if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

bool Usable(const Selectable* s) {
  return s && s->interactable && s->isActiveAndEnabled() && !s->gameObject().isDestroyed();
}

void Press(Selectable* s) {
  if (auto* b = dynamic_cast<Button*>(s)) b->Press();
  else if (auto* t = dynamic_cast<Toggle*>(s)) t->Press();
}

size_t Pad(GamepadButton b) { return static_cast<size_t>(b); }

}  // namespace

FocusNavigator::FocusNavigator(UiSystem& ui) : ui_(ui) { candidates_.reserve(64); }

void FocusNavigator::Reset() {
  focused_.Reset();
  candidates_.clear();
}

Selectable* FocusNavigator::Shown() const { return visible_ ? focused_.Get() : nullptr; }

bool FocusNavigator::ShownRect(Rect& out) const {
  Selectable* s = Shown();
  if (!s || !s->isActiveAndEnabled()) return false;
  auto* rt = s->gameObject().GetComponent<RectTransform>();
  if (!rt) return false;
  out = rt->WorldRect();
  return true;
}

void FocusNavigator::Focus(Selectable* s) {
  focused_ = Ref<Selectable>(s);
  visible_ = s != nullptr;
}

void FocusNavigator::Walk(Object& o, const Rect& parentRect, bool navigable) {
  if (!o.activeInHierarchy() || o.isDestroyed()) return;
  Rect r = parentRect;
  auto* rt = o.GetComponent<RectTransform>();
  if (rt && !o.GetComponent<Canvas>()) r = rt->RectInParent(parentRect);
  if (auto* s = o.GetComponent<Selectable>(); rt && Usable(s) && Reachable(*s, r))
    candidates_.push_back({s, r, navigable && s->keyFocus});
  for (Transform* child : o.transform().children()) Walk(child->gameObject(), r, navigable);
}

bool FocusNavigator::Reachable(Selectable& s, const Rect& r) { return ControlOf(ui_.Raycast(r.center())) == &s; }

void FocusNavigator::Gather() {
  candidates_.clear();
  static thread_local std::vector<Canvas*> canvases;
  UiSystem::CanvasesInDrawOrder(canvases);
  const Rect root = RectTransform::RootRect();
  for (Canvas* c : canvases) Walk(c->gameObject(), root, c->keyNavigation);
}

const FocusNavigator::Candidate* FocusNavigator::Find(const Selectable* s) const {
  for (auto& c : candidates_)
    if (c.control == s && c.navigable) return &c;
  return nullptr;
}

Selectable* FocusNavigator::Default() const {
  const Candidate* first = nullptr;
  const Candidate* best = nullptr;
  for (auto& c : candidates_) {
    if (!c.navigable) continue;
    if (c.control->focusFirst) first = &c;  // later in draw order is on top
    // Otherwise the top-left control: the highest row, then the leftmost in it.
    Vector2 p = c.rect.center(), q = best ? best->rect.center() : Vector2{};
    if (!best || p.y > q.y + 20.0f || (std::fabs(p.y - q.y) <= 20.0f && p.x < q.x)) best = &c;
  }
  if (first) return first->control;
  return best ? best->control : nullptr;
}

// The neighbour a player sees in that direction. A control level with this one (in its
// row for Left and Right, its column for Up and Down) comes first, unless, going up or
// down, another lies wholly nearer (the next row, a little to the side, before a button
// far down in line); otherwise the gap along the way counts thirteen times the offset
// across it, squared, so the next row beats one further off that happens to be in line.
Selectable* FocusNavigator::Nearest(const Rect& from, Vector2 dir) const {
  struct Measure {
    float gap, farEdge, across;
    bool inLine;
  };
  const bool horizontal = dir.x != 0;
  const Vector2 fc = from.center();
  const float fAlong = (horizontal ? from.w : from.h) * 0.5f, fAcross = (horizontal ? from.h : from.w) * 0.5f;
  auto measure = [&](const Rect& r) {
    const Vector2 v = r.center() - fc;
    const float along = v.x * dir.x + v.y * dir.y, across = std::fabs(v.x * dir.y - v.y * dir.x);
    const float rAlong = (horizontal ? r.w : r.h) * 0.5f, rAcross = (horizontal ? r.h : r.w) * 0.5f;
    return Measure{std::max(0.0f, along - fAlong - rAlong), along + rAlong - fAlong, across,
                   across < fAcross + rAcross};
  };
  auto beats = [&](const Measure& a, const Measure& b) {
    if (a.inLine != b.inLine) {
      const Measure& line = a.inLine ? a : b;
      const Measure& off = a.inLine ? b : a;
      const bool lineWins = horizontal || line.gap < off.farEdge;
      if (lineWins) return a.inLine;
    }
    return 13.0f * a.gap * a.gap + a.across * a.across < 13.0f * b.gap * b.gap + b.across * b.across;
  };
  Selectable* best = nullptr;
  Measure bestM{};
  for (auto& c : candidates_) {
    if (!c.navigable || c.control == focused_.Get()) continue;
    const Vector2 v = c.rect.center() - fc;
    if (v.x * dir.x + v.y * dir.y < 1.0f) continue;  // not that way
    const Measure m = measure(c.rect);
    if (!best || beats(m, bestM)) {
      best = c.control;
      bestM = m;
    }
  }
  return best;
}

Selectable* FocusNavigator::CancelTarget() const {
  Selectable* top = nullptr;
  for (auto& c : candidates_)
    if (c.control->isCancel) top = c.control;
  return top;
}

bool FocusNavigator::PadEdge(GamepadButton b) {
  const InputState& in = Input::State();
  return in.gamepadButtons[Pad(b)] && !padBefore_[Pad(b)];
}

void FocusNavigator::Poll() {
  const InputState& in = Input::State();
  auto key = [&](KeyCode k) { return in.keysDown[static_cast<size_t>(k)]; };
  Vector2 dir;
  if (key(KeyCode::Up) || PadEdge(GamepadButton::DpadUp)) dir = {0, 1};
  else if (key(KeyCode::Down) || PadEdge(GamepadButton::DpadDown)) dir = {0, -1};
  else if (key(KeyCode::Left) || PadEdge(GamepadButton::DpadLeft)) dir = {-1, 0};
  else if (key(KeyCode::Right) || PadEdge(GamepadButton::DpadRight)) dir = {1, 0};
  // The left stick counts once each time it is pushed past half way.
  Vector2 stick;
  if (in.gamepadConnected) {
    float x = in.gamepadAxes[static_cast<size_t>(GamepadAxis::LeftX)];
    float y = -in.gamepadAxes[static_cast<size_t>(GamepadAxis::LeftY)];
    if (std::fabs(x) > 0.5f || std::fabs(y) > 0.5f)
      stick = std::fabs(x) > std::fabs(y) ? Vector2{x > 0 ? 1.0f : -1.0f, 0} : Vector2{0, y > 0 ? 1.0f : -1.0f};
  }
  if (dir == Vector2{} && stick != Vector2{} && stick != stickBefore_) dir = stick;
  stickBefore_ = stick;
  const bool submit = key(KeyCode::Return) || PadEdge(GamepadButton::A);
  const bool cancel = key(KeyCode::Escape) || PadEdge(GamepadButton::B);
  padBefore_ = in.gamepadButtons;

  const bool moved = dir != Vector2{};
  if (!moved && !submit && !cancel) {
    // A shown focus whose control went away or got covered moves on by itself.
    if (!visible_) return;
    Selectable* s = focused_.Get();
    auto* rt = s ? s->gameObject().GetComponent<RectTransform>() : nullptr;
    if (Usable(s) && rt && Reachable(*s, rt->WorldRect())) return;
    Gather();
    focused_ = Ref<Selectable>(Default());
    return;
  }

  Gather();
  if (cancel) {
    if (Selectable* back = CancelTarget()) Press(back);
    return;
  }
  if (!visible_ || !Find(focused_.Get())) {
    // The first key shows where the focus is rather than acting.
    Selectable* start = nullptr;
    if (Object* last = EventSystem::currentSelectedGameObject())
      if (auto* s = last->GetComponent<Selectable>(); Find(s)) start = s;
    if (!start) start = Default();
    Focus(start);
    return;
  }
  Selectable* s = focused_.Get();
  if (submit) {
    Press(s);
    return;
  }
  if (auto* slider = dynamic_cast<Slider*>(s); slider && dir.x != 0) {
    slider->Step(dir.x > 0 ? 1 : -1);
    return;
  }
  if (Selectable* next = Nearest(Find(s)->rect, dir)) Focus(next);
}

}  // namespace kw::engine
