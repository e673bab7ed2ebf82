/*
 * Runs the game frame by frame: it owns the objects, moves the clock, calls the behaviours'
 * callbacks in a fixed order and switches scenes. Inside a frame, callbacks mostly queue what they
 * ask for, and EndOfFrame carries out the destroys and scene loads once the passes are over. Until
 * then the lists get marks or null entries instead of shrinking, since the passes walk them by
 * index while callbacks may add to them. Delayed calls and routines hold life tokens, so a dead
 * owner is noticed before its pointer is used.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace kw::engine {

namespace {
// Waits compare against float-rounded frame sums; a second made of 60 frames of 1/60
// must count as a second.
constexpr double kTimeEpsilon = 1e-6;

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The standard heap keeps its largest element in front, so ordering by "after" puts the earliest
// call there. With equal due times the lower seq wins: of (2.0, 7) and (2.0, 5) the second runs
// first, which keeps the order of scheduling.
bool InvocationAfter(const auto& a, const auto& b) {  // heap comparator: min (due, seq) on top
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

// ---------------------------------------------------------------- runtime

Runtime::Runtime() {
  Services::Current().runtime = this;
  Time::Reset();
  invocations_.reserve(256);
  deferredInvocations_.reserve(64);
  routines_.reserve(64);
  behaviours_.reserve(1024);
  pendingStart_.reserve(1024);
}

Runtime::~Runtime() {
  // Tear down like a final scene unload, persistent objects included.
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->parent()) DestroyNow(o.get());
  SweepDestroyed();
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  objects_.clear();
  if (Services::Current().runtime == this) Services::Current().runtime = nullptr;
}

Runtime& Runtime::Get() {
  Runtime* current = Services::Current().runtime;
  if (!current) {
    Log::Error("Engine call made with no runtime running.");
    std::terminate();
  }
  return *current;
}
Runtime* Runtime::Current() { return Services::Current().runtime; }

// Services are held as raw pointers and called in the order they were added, so each must be
// removed before it is destroyed. Adding one twice has no effect.
void Runtime::AddService(EngineService* s) {
  if (std::find(services_.begin(), services_.end(), s) == services_.end()) services_.push_back(s);
}
void Runtime::RemoveService(EngineService* s) { std::erase(services_, s); }

std::vector<Object*> Runtime::RootObjects() const {
  std::vector<Object*> out;
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->parent()) out.push_back(o.get());
  return out;
}

std::span<const std::unique_ptr<Object>> AllObjects() {
  Runtime* rt = Runtime::Current();
  if (!rt) return {};
  return rt->objects();
}
bool EngineRunning() { return Runtime::Current() != nullptr; }
RenderSettings& RenderSettings::Scene() { return Runtime::Get().renderSettings(); }
BuildScope::BuildScope() { Runtime::Get().BeginBuild(); }
BuildScope::~BuildScope() { Runtime::Get().EndBuild(); }

// ---------------------------------------------------------------- scenes

void Runtime::RegisterScene(std::string name, int buildIndex, std::function<void()> build) {
  // A match on either the index or the name replaces the entry in place: registering "menu" with
  // index 3 takes over an entry "Menu" with index 0. Positions stay put, which pending loads rely
  // on, as they store a position in scenes_.
  for (auto& s : scenes_) {
    if (s.buildIndex == buildIndex || SameNameIgnoringCase(s.name, name)) {
      s = {std::move(name), buildIndex, std::move(build)};
      return;
    }
  }
  scenes_.push_back({std::move(name), buildIndex, std::move(build)});
}

const Runtime::SceneEntry* Runtime::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s.name == name) return &s;
  for (auto& s : scenes_)
    if (SameNameIgnoringCase(s.name, name)) return &s;
  return nullptr;
}
const Runtime::SceneEntry* Runtime::FindScene(int buildIndex) const {
  for (auto& s : scenes_)
    if (s.buildIndex == buildIndex) return &s;
  return nullptr;
}

// Switches at once rather than at the end of the frame, so it belongs outside Frame: SwitchScene
// frees the objects whose callbacks would be running.
bool Runtime::Boot(std::string_view name) {
  const SceneEntry* e = FindScene(name);
  if (!e) {
    Log::Error("Scene '{0}' couldn't be loaded because it is not in the list of scenes.", name);
    return false;
  }
  SwitchScene(*e);
  return true;
}
bool Runtime::Boot(int index) {
  const SceneEntry* e = FindScene(index);
  if (!e) {
    Log::Error("Scene with build index {0} couldn't be loaded because it is not in the list of scenes.", index);
    return false;
  }
  SwitchScene(*e);
  return true;
}

void Runtime::RequestLoad(const SceneEntry* entry) {
  if (entry) pendingLoad_ = static_cast<size_t>(entry - scenes_.data());
}

std::shared_ptr<AsyncOperation> Runtime::RequestLoadAsync(const SceneEntry* entry) {
  auto op = std::make_shared<AsyncOperation>();
  if (!entry) {  // unknown scene, already reported: done and failed, nothing switches
    op->done_ = op->failed_ = true;
    return op;
  }
  // The frame number makes the load wait for a later frame: asked for in frame 10, it is served at
  // the end of frame 11 at the earliest.
  asyncLoads_.push_back({static_cast<size_t>(entry - scenes_.data()), Time::frameCount, op});
  return op;
}

void Runtime::SwitchScene(const SceneEntry& entryRef) {
  SceneEntry entry = entryRef;  // the registry may be touched by the builder
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->parent() && !o->persistent_) DestroyNow(o.get());
  SweepDestroyed();
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
  destroyQueue_.clear();
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  for (auto* s : services_) s->OnSceneUnloaded();
  active_ = {entry.name, entry.buildIndex};
  renderSettings_ = {};
  sceneStart_ = time_;
  Time::timeSinceLevelLoad = 0;
  {
    // Holds back Awake until the whole scene is built, so an Awake can find objects made after its
    // own. The scope closes before OnSceneLoaded, so services meet the scene already awake.
    BuildScope scope;
    if (entry.build) entry.build();
  }
  for (auto* s : services_) s->OnSceneLoaded();
  Log::Info("Scene {0} loaded.", entry.name);
}

// ---------------------------------------------------------------- frame

void Runtime::Frame(float unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  unscaledTime_ += unscaledDelta;
  // Game time is capped first and scaled second, and a negative scale counts as 0. Below the cap,
  // a frame of 0.02 s at scale 0.5 advances time_ by 0.01 s, while unscaledTime_ takes the full
  // 0.02 s.
  double dt = std::min(unscaledDelta, Time::kMaxDelta) * static_cast<double>(std::max(float(Time::timeScale), 0.0f));
  time_ += dt;
  Time::unscaledDeltaTime = unscaledDelta;
  Time::unscaledTime = static_cast<float>(unscaledTime_);
  Time::deltaTime = static_cast<float>(dt);
  Time::time = static_cast<float>(time_);
  Time::timeSinceLevelLoad = static_cast<float>(time_ - sceneStart_);
  ++Time::frameCount;
  // Tells StartRoutine not to sweep: RunRoutines walks routines_ by index, and a sweep would shift
  // the entries under it.
  inFramePass_ = true;

  // 1
  for (auto* s : services_) s->PollInput();
  MainThread::Drain();

  // 2
  fixedAccumulator_ += dt;
  // Leftover time is carried to the next frame: with a step of 0.02, an empty accumulator and dt
  // 0.05, two steps run and 0.01 remains. The step must be above 0, as subtracting it is what ends
  // the loop.
  const double step = Time::fixedDeltaTime;
  while (fixedAccumulator_ + kTimeEpsilon >= step) {
    fixedAccumulator_ -= step;
    fixedTime_ += step;
    Time::fixedTime = static_cast<float>(fixedTime_);
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->live_) b->FixedUpdate();
    }
    for (auto* s : services_) s->FixedStep(static_cast<float>(step));
  }

  // 3: the list may grow while we go; newcomers start in this pass too.
  size_t keep = 0;
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    if (!b) continue;
    // A behaviour whose destruction is already queued never starts.
    if (b->destroyQueued_ || b->object_->destroyQueued_) {
      pendingStart_[keep++] = b;
    } else if (b->live_ && !b->started_) {
      b->started_ = true;
      b->pendingStart_ = false;
      b->Start();
    } else if (!b->started_) {
      // Asleep for now: it stays listed and starts in the first frame that finds it live. Those
      // already started drop out of the list.
      pendingStart_[keep++] = b;
    }
  }
  pendingStart_.resize(keep);

  // 4
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->live_) b->Update();
  }

  // 5, 6
  RunDueInvocations();
  RunRoutines();

  // 7
  for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->live_) b->LateUpdate();
  }

  // 8, 9
  for (auto* s : services_) s->AfterLateUpdate();
  for (auto* s : services_) s->Render();

  // 10
  EndOfFrame();
  inFramePass_ = false;
}

void Runtime::EndOfFrame() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    auto& d = delayedDestroys_[i];
    if (!d.object) {
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    } else if (d.due <= time_ + kTimeEpsilon) {
      QueueDestroy(d.object.Get(), 0);
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  if (!componentDestroyQueue_.empty()) {
    // Taken out first, since OnDestroy may queue more components and would otherwise grow the list
    // being walked.
    auto queue = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : queue) DestroyComponentNow(c);
  }
  if (!destroyQueue_.empty()) {
    // Index loop: OnDestroy may queue more destroys, which go in this same pass.
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
      if (!destroyQueue_[i]->destroyed_) DestroyNow(destroyQueue_[i]);
    destroyQueue_.clear();
    SweepDestroyed();
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
  }
  SweepRoutines();
  // Nulls are squeezed out here because the passes are over. It takes more than 64 holes, or more
  // than a quarter of the list: 10 of 30 qualifies, as 40 > 30, while 5 of 30 does not.
  if (behaviourHoles_ > 64 || (behaviourHoles_ > 0 && behaviourHoles_ * 4 > behaviours_.size())) {
    std::erase(behaviours_, nullptr);
    behaviourHoles_ = 0;
  }

  // The last immediate request of the frame wins; otherwise the oldest background
  // load that has let its requesting frame finish.
  if (pendingLoad_) {
    // An immediate load leaves the background ones queued for a later frame. Either request is
    // removed before the switch, since the new scene's own code may ask for another load.
    size_t scene = *pendingLoad_;
    pendingLoad_.reset();
    SwitchScene(scenes_[scene]);
  } else if (!asyncLoads_.empty() && asyncLoads_.front().requestedFrame < Time::frameCount) {
    AsyncLoad load = asyncLoads_.front();
    asyncLoads_.erase(asyncLoads_.begin());
    SwitchScene(scenes_[load.scene]);
    load.op->done_ = true;
  }
}

// ---------------------------------------------------------------- lifecycle

Object* Runtime::NewObject(std::string name, Object* parent) {
  auto o = std::unique_ptr<Object>(new Object(std::move(name)));
  Object* raw = o.get();
  objects_.push_back(std::move(o));
  if (parent) {
    raw->transform_.SetParent(&parent->transform_, false);
  }
  return raw;
}

// A behaviour joins the start list even when its object is inactive, and Frame keeps it there
// until it is live. Waking happens at once, unless an open BuildScope leaves it to EndBuild or an
// inactive object leaves it to its activation.
void Runtime::Attached(Component* c) {
  if (Behaviour* b = c->AsBehaviour()) {
    b->order_ = nextOrder_++;
    behaviours_.push_back(b);
    b->pendingStart_ = true;
    pendingStart_.push_back(b);
  }
  if (buildDepth_ > 0) {
    c->pendingWake_ = true;
    pendingWake_.push_back(c);
  } else if (c->object_->activeInHierarchy_) {
    Wake(c);
  }
}

void Runtime::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Index loop: an Awake may add components, which wake in this same pass.
  for (size_t i = 0; i < pendingWake_.size(); ++i) {
    Component* c = pendingWake_[i];
    if (!c) continue;
    c->pendingWake_ = false;
    if (!c->destroying_ && c->object_->activeInHierarchy_) Wake(c);
  }
  pendingWake_.clear();
}

// Awake runs once in a component's life, OnEnable each time it goes live. The conditions are
// tested again after Awake, because Awake may disable the component or deactivate its object.
// live_ is set before OnEnable, so that a disable made inside it reaches Sleep as a real change.
void Runtime::Wake(Component* c) {
  if (c->pendingWake_ || c->destroying_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (!c->live_ && c->enabled_ && c->object_->activeInHierarchy_ && !c->destroying_) {
    c->live_ = true;
    if (static_cast<size_t>(c->kind_) < Component::kListedKinds) live_[static_cast<size_t>(c->kind_)].Add(c);
    c->OnEnable();
  }
}

void Runtime::Sleep(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  if (static_cast<size_t>(c->kind_) < Component::kListedKinds) live_[static_cast<size_t>(c->kind_)].Remove(c);
  c->OnDisable();
}

void Runtime::ComponentStateChanged(Component* c) {
  if (c->pendingWake_) return;
  if (c->enabled_ && c->object_->activeInHierarchy_)
    Wake(c);
  else
    Sleep(c);
}

void Runtime::ObjectActivationChanged(Object& o, bool nowActive) {
  // Deactivation ends the routines for good; activating the object again does not bring them back.
  if (!nowActive) StopRoutinesOf(o);
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->pendingWake_ || c->destroying_) continue;
    if (nowActive)
      Wake(c);
    else
      Sleep(c);
  }
}

// A delay counts in scaled time from now. The Ref lets EndOfFrame drop the entry if the object
// dies earlier.
void Runtime::QueueDestroy(Object* o, float delay) {
  if (!o || o->destroyed_) return;
  if (delay > 0) {
    delayedDestroys_.push_back({time_ + delay, Ref<Object>(o)});
    return;
  }
  if (o->destroyQueued_) return;
  o->destroyQueued_ = true;
  destroyQueue_.push_back(o);
}

void Runtime::QueueDestroy(Component* c) {
  if (!c || c->destroying_) return;
  if (c->destroyQueued_) return;
  c->destroyQueued_ = true;
  componentDestroyQueue_.push_back(c);
}

// The order matters: OnDisable, then OnDestroy if Awake ever ran, then the life token expires, so
// Refs still answer inside the callbacks. SweepDestroyed must clear the lists before the erase
// frees c, as it reads destroying_ through their pointers.
void Runtime::DestroyComponentNow(Component* c) {
  Object& o = *c->object_;
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it == o.components_.end() || c->destroying_) return;
  Sleep(c);
  c->destroying_ = true;
  if (c->awoken_) c->OnDestroy();
  Forget(c);
  SweepDestroyed();
  // Find again: OnDestroy may have added components.
  it = std::find_if(o.components_.begin(), o.components_.end(),
                    [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  o.components_.erase(it);
}

void Runtime::Forget(Component* c) {
  if (Behaviour* b = c->AsBehaviour()) StopRoutines(*b);
  c->ExpireLife();
}

void Runtime::SweepDestroyed() {
  // One pass per list, whatever the number destroyed: a scene unload stays linear.
  auto gone = [](const Component* c) { return c && c->destroying_; };
  // Entries become null instead of being erased, which keeps positions valid for a loop in
  // progress further up the call stack.
  for (auto& b : behaviours_)
    if (gone(b)) {
      b = nullptr;
      ++behaviourHoles_;
    }
  for (auto& b : pendingStart_)
    if (gone(b)) b = nullptr;
  for (auto& c : pendingWake_)
    if (gone(c)) c = nullptr;
}

// Marks the tree dead without freeing it; callers sweep the lists and then drop the destroyed
// objects. Each phase covers the whole subtree before the next begins, so an OnDestroy finds the
// rest of the tree asleep but still present.
void Runtime::DestroyNow(Object* root) {
  // Collect the subtree first: callbacks may reparent or destroy things.
  std::vector<Object*> subtree;
  subtree.push_back(root);
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* t : subtree[i]->transform_.children()) subtree.push_back(&t->gameObject());

  for (Object* o : subtree) {
    if (o->destroyed_) continue;
    StopRoutinesOf(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) Sleep(o->components_[i].get());
  }
  for (Object* o : subtree) {
    if (o->destroyed_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroying_) continue;
      c->destroying_ = true;
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Tokens expire only after the last OnDestroy, so Refs among the dying objects still work in
  // those callbacks.
  for (Object* o : subtree) {
    if (o->destroyed_) continue;
    o->destroyed_ = true;
    o->activeInHierarchy_ = false;
    for (auto& cp : o->components_) Forget(cp.get());
    o->ExpireLife();
  }
  root->transform_.DetachFromParent();
  // Children keep their parent links among themselves; the owning list releases all of
  // them together when it drops destroyed objects.
  for (Object* o : subtree) o->transform_.children_.clear();
  for (Object* o : subtree) o->transform_.parent_ = nullptr;
}

// ---------------------------------------------------------------- delayed calls

void Runtime::Schedule(Behaviour& b, std::string_view method, float first, float period) {
  const MethodTable* table = b.Methods();
  const MethodTable::Entry* entry = table ? table->FindEntry(method) : nullptr;
  if (!entry) {
    Log::Error("Trying to Invoke method: {0}.{1} couldn't be called.", b.gameObject().name(), method);
    return;
  }
  // A negative period means a single call. The life token guards the raw target pointer, which may
  // be dangling or reused by the time the call is due.
  Invocation inv{time_ + std::max(first, 0.0f), invokeSeq_++, &b, b.LifeToken(), entry, period, false};
  invocations_.push_back(std::move(inv));
  std::push_heap(invocations_.begin(), invocations_.end(), InvocationAfter<Invocation, Invocation>);
}

// Marks entries in place, since erasing from the middle would break the heap order. An empty name
// matches whatever the method is called.
void Runtime::Cancel(Behaviour& b, std::string_view method) {
  for (auto& inv : invocations_)
    if (inv.target == &b && !inv.life.expired() && (method.empty() || inv.entry->name == method))
      inv.cancelled = true;
}

bool Runtime::Invoking(const Behaviour& b, std::string_view method) const {
  for (auto& inv : invocations_)
    if (inv.target == &b && !inv.cancelled && !inv.life.expired() &&
        (method.empty() || inv.entry->name == method))
      return true;
  return false;
}

void Runtime::RunDueInvocations() {
  const uint64_t limit = invokeSeq_;  // scheduled during this pass: next frame
  auto cmp = InvocationAfter<Invocation, Invocation>;
  while (!invocations_.empty() && invocations_.front().due <= time_ + kTimeEpsilon) {
    std::pop_heap(invocations_.begin(), invocations_.end(), cmp);
    Invocation inv = std::move(invocations_.back());
    invocations_.pop_back();
    if (inv.cancelled || inv.life.expired()) continue;
    // A method that schedules itself with no delay would otherwise keep this loop running forever.
    if (inv.seq >= limit) {
      deferredInvocations_.push_back(std::move(inv));
      continue;
    }
    Behaviour* target = inv.target;
    const MethodTable::Entry* entry = inv.entry;
    if (inv.period >= 0) {
      // Re-arm before the call, so the call itself may cancel it.
      Invocation next = inv;
      // Counted from the due time and not from now, so late frames cause no drift: due at 1.0 with
      // period 0.5 and run at 1.02, the next is due at 1.5. The floor of 0.001 makes a period of 0
      // move forward.
      next.due = inv.due + std::max(inv.period, 0.001f);
      next.seq = invokeSeq_++;
      deferredInvocations_.push_back(std::move(next));
    }
    entry->call(*target);
  }
  for (auto& inv : deferredInvocations_) {
    invocations_.push_back(std::move(inv));
    std::push_heap(invocations_.begin(), invocations_.end(), cmp);
  }
  deferredInvocations_.clear();
}

// ---------------------------------------------------------------- routines

void Runtime::StartRoutine(Behaviour& b, Routine r) {
  Routine::Handle h = r.Release();
  if (!h) return;
  if (!b.gameObject().activeInHierarchy_ || b.destroying_) {
    Log::Error("Coroutine couldn't be started because the the game object '{0}' is inactive!",
               b.gameObject().name());
    h.destroy();
    return;
  }
  // Listed before the first resume, so that a stop made by the routine itself finds the entry.
  routines_.push_back({h, &b, b.LifeToken(), false});
  h.resume();
  if (h.done()) {
    for (auto& e : routines_)
      if (e.handle == h) e.stop = true;
    routinesDirty_ = true;
    if (!inFramePass_) SweepRoutines();
  }
}

// Marks only, because the frame may be the one running right now; SweepRoutines frees it later.
void Runtime::StopRoutines(const Behaviour& b) {
  for (auto& e : routines_)
    if (e.owner == &b) {
      e.stop = true;
      routinesDirty_ = true;
    }
}

void Runtime::StopRoutinesOf(const Object& o) {
  for (auto& e : routines_)
    if (!e.stop && !e.life.expired() && &e.owner->gameObject() == &o) {
      e.stop = true;
      routinesDirty_ = true;
    }
}

bool Runtime::WaitOver(const RoutineWait& w) const {
  switch (w.kind) {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::Frame: return Time::frameCount > w.afterFrame;
    // Both must hold: Wait(0) called in frame 10 has reached its time at once but resumes in frame
    // 11.
    case RoutineWait::Kind::Seconds:
      return Time::frameCount > w.afterFrame && time_ + kTimeEpsilon >= w.untilTime;
    case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
  }
  return true;
}

void Runtime::RunRoutines() {
  // Routines started during this pass already ran to their first wait.
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    if (routines_[i].stop || routines_[i].life.expired()) continue;
    Routine::Handle h = routines_[i].handle;
    if (!WaitOver(h.promise().wait)) continue;
    if (routines_[i].stop) continue;  // the predicate may have stopped it
    // Cleared before resuming, because the next co_await stores its wait during resume and
    // clearing afterwards would erase it.
    h.promise().wait = {};
    h.resume();
    if (h.done()) {
      routines_[i].stop = true;
      routinesDirty_ = true;
    }
  }
}

void Runtime::SweepRoutines() {
  if (!routinesDirty_) {
    // Owners destroyed without a stop request still need their frames freed.
    bool any = false;
    for (auto& e : routines_) any |= e.life.expired();
    if (!any) return;
  }
  routinesDirty_ = false;
  size_t keep = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    // final_suspend keeps a finished frame alive, so it has to be destroyed by hand here.
    if (routines_[i].stop || routines_[i].life.expired()) {
      routines_[i].handle.destroy();
    } else {
      routines_[keep++] = routines_[i];
    }
  }
  routines_.resize(keep);
}

// The error ends this routine and goes no further. The coroutine then reaches its final suspend,
// so done() is true and the routine is swept like one that returned.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("A routine stopped on an error: {0}", e.what());
  } catch (...) {
    Log::Error("A routine stopped on an unknown error.");
  }
}

// The end time is fixed when Wait is called, not when it is awaited. Negative seconds count as 0.
detail::WaitAwaiter Wait(float seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Seconds;
  w.untilTime = Runtime::Get().timeD() + std::max(seconds, 0.0f);
  w.afterFrame = Time::frameCount;
  return {std::move(w)};
}
detail::WaitAwaiter NextFrame() {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Frame;
  w.afterFrame = Time::frameCount;
  return {std::move(w)};
}
detail::WaitAwaiter Until(std::function<bool()> predicate) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.predicate = std::move(predicate);
  return {std::move(w)};
}

}  // namespace kw::engine
