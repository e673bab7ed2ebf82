#pragma once
// Base of every component with code. All hooks are optional; the runtime calls them on
// the main thread, behaviours in creation order within each step of the frame:
//   Awake, OnEnable, OnDisable, OnDestroy: see Component.
//   Start        once, in the frame after the behaviour became enabled and active,
//                before its first Update. Not called every time it is enabled; OnEnable
//                is. A behaviour destroyed before that frame never starts.
//   FixedUpdate  once per fixed step (0.02 s of scaled time): zero, one or several
//                times a frame; never while the time scale is 0.
//   Update       once per frame while enabled and active, after Start.
//   LateUpdate   once per frame, after every Update, delayed call and routine.
//   OnCollisionEnter/Exit, OnTriggerEnter/Exit: after the physics step in which two
//                colliders began or stopped touching.
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace kw::engine {

class Collider;
struct Collision;
class Behaviour;

// The operations a class lets the engine call by name (delayed calls).
class MethodTable {
 public:
  struct Entry {
    std::string_view name;
    std::function<void(Behaviour&)> call;
  };
  std::vector<Entry> entries;
  const Entry* FindEntry(std::string_view name) const {
    for (auto& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }
};

template <class C>
struct MethodEntry {
  std::string_view name;
  void (C::*method)();
};

template <class C>
MethodTable MakeMethodTable(std::initializer_list<MethodEntry<C>> list) {
  MethodTable t;
  for (auto& e : list) {
    auto pm = e.method;
    t.entries.push_back({e.name, [pm](Behaviour& b) { (static_cast<C&>(b).*pm)(); }});
  }
  return t;
}

// Declares, inside a behaviour class, which of its operations can be called by name:
//   KW_METHODS(MyClass, {"DelaySett", &MyClass::DelaySett}, {"Other", &MyClass::Other})
#define KW_METHODS(Class, ...)                                                          \
  const ::kw::engine::MethodTable* Methods() const override {                          \
    static const ::kw::engine::MethodTable table =                                     \
        ::kw::engine::MakeMethodTable<Class>({__VA_ARGS__});                           \
    return &table;                                                                     \
  }

class Behaviour : public Component {
 public:
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // Delayed calls by name, in seconds of scaled game time. Deactivating or disabling
  // the behaviour does not cancel them; destroying it does.
  void Invoke(std::string_view method, float seconds);
  void InvokeRepeating(std::string_view method, float first, float period);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // Starts a routine now; it stops when this object is deactivated or destroyed.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  bool started() const { return started_; }

  virtual const MethodTable* Methods() const { return nullptr; }

 protected:
  Behaviour* AsBehaviour() override { return this; }

 private:
  friend class Runtime;
  bool started_ = false;
  bool pendingStart_ = false;
  size_t order_ = 0;  // creation order, for the per-frame passes
};

}  // namespace kw::engine
