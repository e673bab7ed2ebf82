#include "engine/ui/UiSystem.h"

#include "engine/core/Runtime.h"
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Services.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"

namespace kw::engine {

namespace {




// The nearest component of T on the object or its parents that is active and enabled.
template <class T>
T* HandlerOf(Object* o) {
  for (; o; o = o->parent())
    if (T* t = o->GetComponent<T>(); t && t->isActiveAndEnabled()) return t;
  return nullptr;
}

bool IsInside(const Object* o, const Object* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

UiSystem::UiSystem() {
  pointers_.reserve(16);  // handlers that press scripted pointers must not move ours
  Services& s = Services::Current();
  s.liveUi.push_back(this);
  s.ui = this;
}

UiSystem::~UiSystem() {
  Services& s = Services::Current();
  std::erase(s.liveUi, this);
  if (s.ui == this) s.ui = s.liveUi.empty() ? nullptr : s.liveUi.back();
}

UiSystem* UiSystem::Current() { return Services::Current().ui; }

float UiSystem::ScaleFactor() {
  return Canvas::ScaleFactor(static_cast<float>(std::max(1, Screen::width())),
                             static_cast<float>(std::max(1, Screen::height())));
}
Vector2 UiSystem::ScreenToCanvas(Vector2 pixels) { return pixels / ScaleFactor(); }
Vector2 UiSystem::CanvasToScreen(Vector2 canvasPos) { return canvasPos * ScaleFactor(); }

void UiSystem::CanvasesInDrawOrder(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : Canvas::Live()) {
    if (!c->isActiveAndEnabled() || c->gameObject().isDestroyed()) continue;
    // A canvas inside another one is drawn as part of that one.
    bool nested = false;
    for (Object* p = c->gameObject().parent(); p && !nested; p = p->parent()) nested = p->GetComponent<Canvas>() != nullptr;
    if (!nested) out.push_back(c);
  }
  // Insertion sort by (sortingOrder, creation): stable, and no allocation in the frame.
  auto below = [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : a->creationSerial() < b->creationSerial();
  };
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && below(out[j], out[j - 1]); --j) std::swap(out[j - 1], out[j]);
}

void UiSystem::RefreshCanvases() { CanvasesInDrawOrder(canvases_); }

template <class F>
void UiSystem::Fire(const std::vector<F>& handlers, const PointerEventData& d) {
  if (handlers.empty()) return;
  hitsDirty_ = true;  // a handler may change the UI
  // A copy: a handler may add or remove handlers of the same list.
  auto copy = handlers;
  for (auto& h : copy) h(d);
}

const UiSystem::Parts& UiSystem::PartsOf(const Object& o) {
  // The kinds of an object's components only change when components come or go, so
  // the casts are done once per change, not once per frame.
  const auto& comps = o.components();
  const Component* last = comps.empty() ? nullptr : comps.back().get();
  Parts& p = parts_[&o];
  if (!p.life.expired() && p.count == comps.size() && p.last == last) return p;
  p = Parts{};
  p.life = o.LifeToken();
  p.count = comps.size();
  p.last = last;
  for (auto& c : comps) {
    if (auto* g = dynamic_cast<const Graphic*>(c.get())) {
      if (p.graphicCount < 2) p.graphics[p.graphicCount] = g;
      ++p.graphicCount;
    } else if (auto* r = dynamic_cast<const RectTransform*>(c.get())) {
      if (!p.rect) p.rect = r;
    } else if (dynamic_cast<const Canvas*>(c.get())) {
      p.canvas = true;
    }
  }
  return p;
}

bool UiSystem::TakesHits(const Object& o, const Parts& p) {
  if (p.graphicCount > 2) {  // rare: look at them all
    for (auto& c : o.components())
      if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled()) return true;
    return false;
  }
  for (int i = 0; i < p.graphicCount; ++i)
    if (p.graphics[i]->raycastTarget && p.graphics[i]->isActiveAndEnabled()) return true;
  return false;
}

void UiSystem::Collect(Object& o, const Rect& parentRect) {
  // An inactive object hides its whole subtree.
  if (!o.activeInHierarchy() || o.isDestroyed()) return;
  const Parts& parts = PartsOf(o);
  Rect r = parentRect;
  if (parts.rect && !parts.canvas) r = parts.rect->RectInParent(parentRect);
  if (TakesHits(o, parts)) hits_.push_back({&o, r});
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), r);
}

void UiSystem::BuildHitList() {
  RefreshCanvases();
  // Entries of objects long gone pile up over scene changes; start over now and then.
  if (parts_.size() > 4096) parts_.clear();
  hits_.clear();
  const Rect root = RectTransform::RootRect();
  for (Canvas* c : canvases_) Collect(c->gameObject(), root);
}

Object* UiSystem::Raycast(Vector2 canvasPos) {
  // During a poll the list of targets is built once and again only after a handler
  // ran; scripted calls between frames build it fresh.
  if (!polling_ || hitsDirty_) BuildHitList();
  if (polling_) hitsDirty_ = false;
  // The list is in draw order: the last one containing the point is on top.
  for (size_t i = hits_.size(); i-- > 0;)
    if (hits_[i].rect.Contains(canvasPos)) return hits_[i].object;
  return nullptr;
}

UiSystem::Pointer& UiSystem::GetPointer(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return p;
  pointers_.emplace_back();
  pointers_.back().id = id;
  return pointers_.back();
}

const UiSystem::Pointer* UiSystem::FindPointer(int id) const {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

PointerEventData UiSystem::Data(const Pointer& p, Vector2 delta) const {
  PointerEventData d;
  d.pointerId = p.id;
  d.position = p.position;
  d.delta = delta;
  d.pressPosition = p.pressPosition;
  return d;
}

void UiSystem::Hover(Pointer& p, Object* hit) {
  p.hovered = Ref<Object>(hit);
  chain_.clear();
  for (Object* o = hit; o; o = o->parent())
    if (auto* pe = o->GetComponent<PointerEvents>(); pe && pe->isActiveAndEnabled()) chain_.push_back(pe);
  std::reverse(chain_.begin(), chain_.end());  // outermost first
  // Leave the areas no longer under the pointer, innermost first.
  for (size_t i = p.entered.size(); i-- > 0;) {
    PointerEvents* pe = p.entered[i].Get();
    if (!pe || std::find(chain_.begin(), chain_.end(), p.entered[i]) != chain_.end()) continue;
    Fire(pe->onExit, Data(p, {}));
  }
  for (auto& r : chain_) {
    if (std::find(p.entered.begin(), p.entered.end(), r) != p.entered.end()) continue;
    if (PointerEvents* pe = r.Get()) Fire(pe->onEnter, Data(p, {}));
  }
  p.entered.assign(chain_.begin(), chain_.end());
}

void UiSystem::Down(Pointer& p, Vector2 pos) {
  p.position = p.pressPosition = p.dragLast = pos;
  Object* hit = Raycast(pos);
  Hover(p, hit);
  p.down = true;
  p.dragging = false;
  p.swallowed = false;
  p.pressed.Reset();
  p.pressEvents.Reset();
  focus_.PointerUsed();

  Selectable* s = HandlerOf<Selectable>(hit);
  if (s && !s->interactable) {
    p.swallowed = true;  // dimmed control: takes the hit, does nothing
    return;
  }
  if (s) {
    p.pressed = Ref<Selectable>(s);
    hitsDirty_ = true;
    s->SetPressed(true);  // no-op when another finger already holds it
    EventSystem::SetSelectedGameObject(&s->gameObject());
    if (auto* slider = dynamic_cast<Slider*>(s)) slider->DragTo(pos);
  } else {
    EventSystem::SetSelectedGameObject(nullptr);  // pressing elsewhere deselects
  }
  if (auto* pe = HandlerOf<PointerEvents>(hit)) {
    p.pressEvents = Ref<PointerEvents>(pe);
    Fire(pe->onDown, Data(p, {}));
  }
}

void UiSystem::Move(Pointer& p, Vector2 pos) {
  if (pos == p.position) return;
  p.position = pos;
  // Touches only hover while down; the mouse hovers always.
  if (!p.touch || p.down) Hover(p, Raycast(pos));
  if (!p.down || p.swallowed) return;
  if (auto* slider = dynamic_cast<Slider*>(p.pressed.Get())) slider->DragTo(pos);
  PointerEvents* pe = p.pressEvents.Get();
  if (!pe) return;
  if (!p.dragging && (pos - p.pressPosition).Magnitude() >= kDragThreshold) {
    p.dragging = true;
    Fire(pe->onBeginDrag, Data(p, pos - p.dragLast));
  }
  if (p.dragging) {
    Fire(pe->onDrag, Data(p, pos - p.dragLast));
    p.dragLast = pos;
  }
}

void UiSystem::ReleaseHold(Pointer& p) {
  Selectable* s = p.pressed.Get();
  p.pressed.Reset();
  if (!s) return;
  // A control held by two fingers stays pressed until the last one lets go.
  for (auto& other : pointers_)
    if (&other != &p && other.down && other.pressed == s) return;
  hitsDirty_ = true;
  s->SetPressed(false);
}

void UiSystem::Up(Pointer& p, Vector2 pos, bool cancelled) {
  if (!p.down) return;
  Move(p, pos);
  Object* hit = Raycast(pos);
  Selectable* s = p.pressed.Get();
  PointerEvents* pe = p.pressEvents.Get();
  const bool dragging = p.dragging;
  p.down = false;
  p.dragging = false;
  p.swallowed = false;
  p.pressEvents.Reset();
  ReleaseHold(p);
  if (pe) Fire(pe->onUp, Data(p, {}));
  // A click is a press and a release on the same control.
  if (s && !cancelled && HandlerOf<Selectable>(hit) == s && s->interactable && s->isActiveAndEnabled()) {
    hitsDirty_ = true;
    s->Clicked();
  }
  if (pe && dragging) Fire(pe->onEndDrag, Data(p, {}));
  if (p.touch) Hover(p, nullptr);  // a lifted finger leaves everything
}

void UiSystem::PollMouse() {
  const InputState& in = Input::State();
  if (in.mousePosition != lastMousePixels_ || in.mouse[0] || in.mouseDown[0] || in.mouseUp[0]) mouseSeen_ = true;
  lastMousePixels_ = in.mousePosition;
  if (!mouseSeen_) return;  // no mouse yet: (0, 0) is not a place the player pointed at
  Pointer& m = GetPointer(kMousePointerId);
  const Vector2 pos = ScreenToCanvas(in.mousePosition);
  const bool held = in.mouse[0];
  if (in.mouseDown[0] && in.mouseUp[0]) {
    // Both edges in one frame: their order follows from the button's state now.
    if (held) {
      Up(m, pos, false);
      Down(m, pos);
    } else {
      if (!m.down) Down(m, pos);
      Up(m, pos, false);
    }
  } else if (in.mouseDown[0]) {
    Move(m, pos);
    if (m.down) Up(m, pos, true);
    Down(m, pos);
  } else if (in.mouseUp[0] || (m.down && !held)) {
    Up(m, pos, false);
  } else {
    const bool still = pos == m.position;
    Move(m, pos);
    // Widgets may have moved or appeared under a still pointer.
    if (still && !m.down) Hover(m, Raycast(pos));
  }
}

void UiSystem::PollTouches() {
  const InputState& in = Input::State();
  for (const Touch& t : in.touches) {
    Pointer& p = GetPointer(t.fingerId);
    p.touch = true;
    p.seenFrame = frame_;
    const Vector2 pos = ScreenToCanvas(t.position);
    switch (t.phase) {
      case TouchPhase::Began:
        if (p.down) Up(p, p.position, true);
        Down(p, pos);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!p.down) Down(p, pos);  // its Began was missed
        else Move(p, pos);
        break;
      case TouchPhase::Ended:
        if (!p.down) Down(p, pos);  // a tap within one frame
        Up(p, pos, false);
        break;
      case TouchPhase::Canceled:
        Up(p, pos, true);
        break;
    }
  }
  // Fingers that vanished without an end are released without a click.
  for (auto& p : pointers_)
    if (p.touch && p.down && p.seenFrame != frame_) Up(p, p.position, true);
  std::erase_if(pointers_, [](const Pointer& p) { return p.touch && !p.down; });
}

void UiSystem::PollInput() {
  ++frame_;
  hitsDirty_ = true;
  polling_ = true;
  // A held control that was hidden or disabled lets go (a pedal hidden mid-press).
  for (auto& p : pointers_) {
    if (Selectable* s = p.pressed.Get(); s && !s->isActiveAndEnabled()) ReleaseHold(p);
  }
  PollMouse();
  PollTouches();
  focus_.Poll();
  polling_ = false;
}

void UiSystem::OnSceneUnloaded() {
  parts_.clear();
  focus_.Reset();  // a shown focus moves to the next screen's first control
  // Targets died with the scene; a finger still down must not click the next one.
  for (auto& p : pointers_) {
    p.pressed.Reset();
    p.pressEvents.Reset();
    p.entered.clear();
    p.hovered.Reset();
    p.dragging = false;
    p.swallowed = true;
  }
}

Object* UiSystem::FindWidget(std::string_view path) {
  Runtime* rt = Runtime::Current();
  if (!rt || path.empty()) return nullptr;
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  Object* inactive = nullptr;
  for (auto& o : rt->objects()) {
    if (o->isDestroyed() || o->name() != parts.back()) continue;
    // Each earlier name is an ancestor of the next, not necessarily its parent: layout
    // frames between a canvas and its controls do not change a control's path.
    Object* cur = o.get();
    bool match = true;
    for (size_t i = parts.size() - 1; i-- > 0 && match;) {
      do cur = cur->parent();
      while (cur && cur->name() != parts[i]);
      match = cur != nullptr;
    }
    if (!match) continue;
    if (o->activeInHierarchy()) return o.get();
    if (!inactive) inactive = o.get();
  }
  return inactive;
}

Vector2 UiSystem::WidgetCentre(const Object& widget) {
  if (auto* rt = widget.GetComponent<RectTransform>()) return rt->WorldRect().center();
  return RectTransform::RootRect().center();
}

bool UiSystem::Aimed(std::string_view widget, Object*& target, Vector2& centre) {
  target = FindWidget(widget);
  if (!target) {
    Log::Error("UI widget not found: {0}", widget);
    return false;
  }
  if (!target->activeInHierarchy()) {
    Log::Error("UI widget {0} is not active.", widget);
    return false;
  }
  centre = WidgetCentre(*target);
  Object* hit = Raycast(centre);
  if (!hit) {
    Log::Error("UI widget {0} takes no pointer hits at its centre.", widget);
    return true;  // the press still lands there
  }
  if (!IsInside(hit, target) && !IsInside(target, hit)) {
    Log::Error("UI widget {0} is covered by {1}.", widget, hit->name());
  }
  return true;
}

bool UiSystem::ClickAt(Vector2 canvasPos, int pointerId) {
  PressAt(canvasPos, pointerId);
  const Pointer* p = FindPointer(pointerId);
  bool handled = p && (p->pressed || p->pressEvents);
  ReleaseAt(canvasPos, pointerId);
  return handled;
}

bool UiSystem::Click(std::string_view widget, int pointerId) {
  Object* target = nullptr;
  Vector2 centre;
  if (!Aimed(widget, target, centre)) return false;
  Object* hit = Raycast(centre);
  ClickAt(centre, pointerId);
  return hit && (IsInside(hit, target) || IsInside(target, hit));
}

bool UiSystem::Hold(std::string_view widget, int pointerId) {
  Object* target = nullptr;
  Vector2 centre;
  if (!Aimed(widget, target, centre)) return false;
  Object* hit = Raycast(centre);
  PressAt(centre, pointerId);
  return hit && (IsInside(hit, target) || IsInside(target, hit));
}

void UiSystem::PressAt(Vector2 canvasPos, int pointerId) {
  Pointer& p = GetPointer(pointerId);
  if (p.down) Up(p, p.position, true);
  Move(p, canvasPos);
  Down(p, canvasPos);
}

void UiSystem::MoveTo(Vector2 canvasPos, int pointerId) { Move(GetPointer(pointerId), canvasPos); }

void UiSystem::ReleaseAt(Vector2 canvasPos, int pointerId) { Up(GetPointer(pointerId), canvasPos, false); }

void UiSystem::Release(int pointerId) {
  Pointer& p = GetPointer(pointerId);
  Up(p, p.position, false);
}

bool UiSystem::IsPointerDown(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p && p->down;
}

Object* UiSystem::HoveredObject(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p ? p->hovered.Get() : nullptr;
}

}  // namespace kw::engine
