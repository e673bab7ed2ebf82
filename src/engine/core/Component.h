#pragma once
// Base of everything attached to an object. Engine components (colliders, renderers,
// widgets) and the game's behaviours share this lifecycle:
//   Awake     once, when the component first finds its object active in the hierarchy
//             (at creation, or at the object's first activation). In a scene build or
//             an Instantiate, after the builder has set every field.
//   OnEnable  each time the component becomes enabled and active in the hierarchy,
//             right after Awake the first time.
//   OnDisable each time it stops being so (deactivation, disabling, destruction).
//   OnDestroy once, as it is destroyed at the end of a frame, if it ever woke.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace kw::engine {

class Object;
class Transform;

class Component : public Trackable {
 public:
  // Engine components the renderer reads every frame. The first kinds (up to
  // kListedKinds) are listed by the runtime while live, so a frame finds them without
  // a scene walk; the UI kinds let a canvas walk skip type tests. Everything else is
  // Other.
  enum class Kind : uint8_t {
    MeshRenderer, SpriteRenderer, Camera, Light, Canvas,
    RectTransform, Image, Text, Selectable, Other
  };
  static constexpr size_t kListedKinds = 5;

  Component() = default;
  ~Component() override = default;

  Kind kind() const { return kind_; }

  Object& gameObject() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  explicit Component(Kind kind) : kind_(kind) {}
  // The runtime's view of a behaviour; engine components return nullptr.
  virtual class Behaviour* AsBehaviour() { return nullptr; }

 private:
  friend class Object;
  friend class Runtime;
  friend class LiveList;
  Object* object_ = nullptr;
  uint64_t serial_ = 0;  // attach order, across all objects
  Kind kind_ = Kind::Other;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;        // OnEnable delivered and OnDisable not yet
  bool pendingWake_ = false; // created inside a build; woken when the build ends
  bool destroying_ = false;
  bool destroyQueued_ = false;
};

}  // namespace kw::engine
