#pragma once
// What components ask of the running engine: lookups over live objects in creation
// order, build scopes, and whether an engine is running at all.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.h"

namespace kw::engine {

// Every object of the running engine, destroyed ones included until the end of frame.
std::span<const std::unique_ptr<Object>> AllObjects();
// False before the engine starts and after it ends (shutdown paths ask).
bool EngineRunning();

// While a build scope is open, new components wait to wake until it closes, so a
// builder can set every field first. Scene builds and Instantiate open one.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (auto& o : AllObjects()) {
    if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (auto& o : AllObjects()) {
    if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace kw::engine
