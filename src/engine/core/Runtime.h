#pragma once
// The engine runtime: owns the objects, the scene list, the per-frame passes, delayed
// calls and routines. One runtime is current at a time (the game's, or a test's).
//
// One frame, in this order:
//   1. services poll input; actions posted to MainThread run
//   2. fixed steps of 0.02 s scaled time: FixedUpdate, then each service's FixedStep
//      (physics step, contact and trigger callbacks)
//   3. Start for behaviours that are live and have not started
//   4. Update
//   5. delayed calls that are due (by due time, then scheduling order; calls scheduled
//      during this pass wait for the next frame)
//   6. routines whose wait is over
//   7. LateUpdate
//   8. services' AfterLateUpdate (tweens)
//   9. services' Render
//  10. end of frame: due destroys, then a pending scene change
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineService.h"
#include "engine/core/LiveList.h"
#include "engine/core/Lookup.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"

namespace kw::engine {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The current runtime. Engine calls made without one are a programming error.
  static Runtime& Get();
  static Runtime* Current();

  // Services are called in the order they were added; the runtime does not own them.
  void AddService(EngineService* service);
  void RemoveService(EngineService* service);

  // Loads the first scene at once (no frame needed): by name, or by build index.
  bool Boot(std::string_view sceneName);
  bool Boot(int buildIndex);

  // Runs one frame of `unscaledDelta` seconds of real time.
  void Frame(float unscaledDelta);

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // While a build scope is open, new components wait to wake until it closes, so a
  // builder can set every field first. Scene builds and Instantiate open one.
  using BuildScope = engine::BuildScope;

  // Lookups over live objects, in creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  // The live components of a listed kind (Component::kListedKinds), in scene-walk order.
  const LiveList& live(Component::Kind kind) const { return live_[static_cast<size_t>(kind)]; }
  size_t objectCount() const { return objects_.size(); }

  // Objects whose parent is none, in creation order.
  std::vector<Object*> RootObjects() const;

  // Scene registry.
  struct SceneEntry {
    std::string name;
    int buildIndex;
    std::function<void()> build;
  };
  void RegisterScene(std::string name, int buildIndex, std::function<void()> build);
  const SceneEntry* FindScene(std::string_view name) const;
  const SceneEntry* FindScene(int buildIndex) const;
  const std::vector<SceneEntry>& scenes() const { return scenes_; }
  Scene activeScene() const { return active_; }
  RenderSettings& renderSettings() { return renderSettings_; }
  const RenderSettings& renderSettings() const { return renderSettings_; }
  void RequestLoad(const SceneEntry* entry);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(const SceneEntry* entry);
  bool loadPending() const { return pendingLoad_.has_value() || !asyncLoads_.empty(); }

  double timeD() const { return time_; }

 private:
  friend class Object;
  friend class Component;
  friend class Behaviour;
  friend class engine::BuildScope;

  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // Object and component lifecycle.
  Object* NewObject(std::string name, Object* parent);
  void Attached(Component* c);
  void Wake(Component* c);       // Awake if not yet, then OnEnable if it should be live
  void Sleep(Component* c);      // OnDisable if live
  void ComponentStateChanged(Component* c);
  void ObjectActivationChanged(Object& o, bool nowActive);
  void QueueDestroy(Object* o, float delay);
  void QueueDestroy(Component* c);
  void DestroyNow(Object* o);
  void DestroyComponentNow(Component* c);
  void Forget(Component* c);   // stops its routines and expires its handles
  void SweepDestroyed();       // drops destroyed components from the per-frame lists
  void EndOfFrame();
  void SwitchScene(const SceneEntry& entry);

  // Delayed calls.
  struct Invocation {
    double due;
    uint64_t seq;
    Behaviour* target;
    std::weak_ptr<char> life;
    const MethodTable::Entry* entry;
    float period;  // < 0: once
    bool cancelled;
  };
  void Schedule(Behaviour& b, std::string_view method, float first, float period);
  void Cancel(Behaviour& b, std::string_view method);  // empty: all
  bool Invoking(const Behaviour& b, std::string_view method) const;
  void RunDueInvocations();

  // Routines.
  struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner;
    std::weak_ptr<char> life;
    bool stop;
  };
  void StartRoutine(Behaviour& b, Routine r);
  void StopRoutines(const Behaviour& b);
  void StopRoutinesOf(const Object& o);
  void RunRoutines();
  void SweepRoutines();
  bool WaitOver(const RoutineWait& w) const;

  std::vector<std::unique_ptr<Object>> objects_;
  LiveList live_[Component::kListedKinds];
  std::vector<Behaviour*> behaviours_;    // creation order; null once destroyed
  std::vector<Behaviour*> pendingStart_;
  std::vector<Component*> pendingWake_;
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  struct DelayedDestroy {
    double due;
    Ref<Object> object;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Invocation> invocations_;  // a heap ordered by (due, seq)
  std::vector<Invocation> deferredInvocations_;
  std::vector<RoutineEntry> routines_;
  bool routinesDirty_ = false;
  std::vector<EngineService*> services_;
  std::vector<SceneEntry> scenes_;
  Scene active_;
  RenderSettings renderSettings_;  // the active scene's; fresh for every scene
  // Loads refer to scenes by position in the list, which registering never moves.
  std::optional<size_t> pendingLoad_;
  struct AsyncLoad {
    size_t scene;
    long requestedFrame;
    std::shared_ptr<AsyncOperation> op;
  };
  std::vector<AsyncLoad> asyncLoads_;
  int buildDepth_ = 0;
  size_t behaviourHoles_ = 0;
  uint64_t invokeSeq_ = 0;
  size_t nextOrder_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0, fixedTime_ = 0;
  double sceneStart_ = 0;  // time_ when the active scene was built
  bool quitRequested_ = false;
  bool inFramePass_ = false;
};

}  // namespace kw::engine
