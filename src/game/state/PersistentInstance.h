#pragma once
// The two ways a component that lives for the whole run keeps itself unique across
// scene loads. Each is called from the component's Awake with its class-wide handle.
#include "api/engine.h"

namespace kw::game {

// The first instance stays; a newcomer destroys its own object. True for the keeper.
template <class T>
bool KeepFirstInstance(T& self, Ref<T>& instance) {
  if (instance && instance.Get() != &self) {
    Object::Destroy(&self.gameObject());
    return false;
  }
  instance = Ref<T>(&self);
  Object::DontDestroyOnLoad(&self.gameObject());
  return true;
}

// A newcomer destroys the older instance's object and takes its place.
template <class T>
void ReplaceOlderInstance(T& self, Ref<T>& instance) {
  if (instance && instance.Get() != &self) Object::Destroy(&instance->gameObject());
  instance = Ref<T>(&self);
  Object::DontDestroyOnLoad(&self.gameObject());
}

}  // namespace kw::game
