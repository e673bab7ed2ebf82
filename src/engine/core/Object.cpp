// An object: the calls it makes into the runtime that owns it.
#include "engine/core/Object.h"

#include "engine/core/Runtime.h"

namespace kw::engine {

namespace {
// Main thread only, like every object and component change.
uint64_t gObjectSerial = 0;
// Counts across all objects, so components on one object get rising serials in the order they were
// attached. LiveList sorts by both serials, so they must never be reused.
uint64_t gComponentSerial = 0;
}  // namespace

Object::Object(std::string name) : name_(std::move(name)), serial_(++gObjectSerial) {}
Object::~Object() = default;

Object* Object::Create(std::string name, Object* parent) {
  return Runtime::Get().NewObject(std::move(name), parent);
}

// The scope is declared first and stays open until return, so components added by the builder wait
// to wake until it has finished.
Object* Object::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Object* parent) {
  Runtime::BuildScope scope;
  // A prefab named "Lamp" gives "Lamp(Clone)"; an unnamed one gives plain "Object".
  Object* root = Create(prefab.name.empty() ? "Object" : prefab.name + "(Clone)", parent);
  // Placed before build runs, so the builder already sees the final position and rotation.
  root->transform_.SetPositionAndRotation(position, rotation);
  if (prefab.build) prefab.build(*root);
  return root;
}

void Object::Destroy(Object* object, float delay) {
  if (object) Runtime::Get().QueueDestroy(object, delay);
}
void Object::Destroy(Component* component) {
  if (component) Runtime::Get().QueueDestroy(component);
}

void Object::DontDestroyOnLoad(Object* object) {
  if (!object) return;
  // Detached first because isPersistent reads the flag of the topmost ancestor only; on a child
  // the flag would have no effect.
  if (object->parent()) object->transform_.SetParent(nullptr, true);
  object->persistent_ = true;
}

bool Object::isPersistent() const {
  const Object* o = this;
  while (o->parent()) o = o->parent();
  // Children share their root's answer, whatever their own flag holds.
  return o->persistent_;
}

Object* Object::FindWithTag(std::string_view tag) {
  for (auto& o : Runtime::Get().objects())
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}
std::vector<Object*> Object::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<Object*> out;
  for (auto& o : Runtime::Get().objects())
    if (!o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}
Object* Object::Find(std::string_view name) {
  for (auto& o : Runtime::Get().objects())
    if (!o->destroyed_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

Object* Object::parent() const {
  Transform* p = transform_.parent();
  return p ? &p->gameObject() : nullptr;
}

void Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  // The owner and serial must be set before Attached, since LiveList::KeyOf reads both.
  raw->serial_ = ++gComponentSerial;
  components_.push_back(std::move(c));
  Runtime::Get().Attached(raw);
}

void Object::SetActive(bool on) {
  // Compares the object's own flag, not the effective state: switching on a child of an inactive
  // parent is recorded, but it stays inactive until the parent wakes.
  if (activeSelf_ == on || destroyed_) return;
  activeSelf_ = on;
  Object* p = parent();
  RefreshActive(p ? p->activeInHierarchy_ : true);
}

void Object::OnParentChanged() {
  if (destroyed_) return;
  Object* p = parent();
  RefreshActive(p ? p->activeInHierarchy_ : true);
}

void Object::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // An unchanged state ends the walk, since the children's states depend on this one. A child with
  // activeSelf_ false stops it in the same way.
  if (now == activeInHierarchy_) return;
  // Stored before the runtime is told, so callbacks that query this object see the new state.
  activeInHierarchy_ = now;
  Runtime::Get().ObjectActivationChanged(*this, now);
  // Copy: a callback may reparent children.
  auto kids = transform_.children();
  // Reads the member again rather than `now`, because a callback may have switched this object
  // meanwhile.
  for (Transform* c : kids) c->gameObject().RefreshActive(activeInHierarchy_);
}

}  // namespace kw::engine
