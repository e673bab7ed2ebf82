#pragma once
// A game object: name, tag, active flag, a transform and an ordered list of components.
// Objects belong to the runtime; scene builders and Instantiate create them, Destroy
// removes them at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace kw::engine {

// A template for Instantiate: a named builder that fills a fresh root object.
struct Prefab {
  std::string name;
  std::function<void(Object& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Object : public Trackable {
 public:
  // Creates an object in the running scene, active, under `parent` if given.
  static Object* Create(std::string name = "Object", Object* parent = nullptr);
  static Object* Instantiate(const Prefab& prefab, Vector3 position = {},
                             Quaternion rotation = {}, Object* parent = nullptr);
  // Takes effect at the end of the frame, or `delay` seconds of game time later.
  static void Destroy(Object* object, float delay = 0.0f);
  static void Destroy(Component* component);
  static void DontDestroyOnLoad(Object* object);
  static Object* FindWithTag(std::string_view tag);        // active objects only
  static std::vector<Object*> FindGameObjectsWithTag(std::string_view tag);
  static Object* Find(std::string_view name);              // active objects only

  ~Object() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool isPersistent() const;
  bool isDestroyed() const { return destroyed_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Object* parent() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent())
      if (o->activeInHierarchy_ || o == this)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The first component of an engine kind, as GetComponent<T> finds it, without type tests.
  Component* FirstOfKind(Component::Kind kind) const {
    for (auto& c : components_)
      if (c->kind_ == kind && !c->destroying_) return c.get();
    return nullptr;
  }
  // Creation order among all objects.
  uint64_t serial() const { return serial_; }

 private:
  friend class Runtime;
  friend class Transform;
  explicit Object(std::string name);
  void Attach(std::unique_ptr<Component> c);
  void OnParentChanged();
  void RefreshActive(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    for (Transform* c : transform_.children())
      c->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  uint64_t serial_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  bool destroyed_ = false;   // Destroy took effect at the end of a frame
  bool destroyQueued_ = false;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace kw::engine
