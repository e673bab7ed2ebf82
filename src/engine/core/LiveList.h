#pragma once
// The live components of one kind (enabled, on an active object), in the order a walk
// of the scene meets them: by object creation, then by position on the object. Kept by
// the runtime as components wake and sleep, so the renderer reads its cameras, lights
// and renderers each frame without visiting every object.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kw::engine {

class Component;

class LiveList {
 public:
  void Add(Component* c);
  void Remove(Component* c);
  // `f(Component*)` for each live entry in order. `f` must not wake or sleep components.
  template <class F>
  void ForEach(F&& f) const {
    for (const Entry& e : entries_)
      if (e.component) f(e.component);
  }
  size_t size() const { return entries_.size() - holes_; }

 private:
  struct Entry {
    uint64_t object, serial;
    Component* component;  // null: a hole left by a removal
    bool operator<(const Entry& o) const { return object != o.object ? object < o.object : serial < o.serial; }
  };
  static Entry KeyOf(Component* c);

  // Removals leave holes, closed when they become many: a scene unload stays linear.
  std::vector<Entry> entries_;
  size_t holes_ = 0;
};

}  // namespace kw::engine
