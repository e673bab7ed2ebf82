/*
 * Keeps each transform's local pose and derives its world pose from the parent chain on demand.
 * Setters store local values and mark the subtree dirty; world reads go through Refresh, which
 * brings the ancestors up to date first. World setters convert into the parent's space and end in
 * the local setters, so dirtiness spreads from one place. Parent and child links are changed
 * together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Object.h"

namespace kw::engine {

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty transform's descendants are already dirty
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

// Refreshing the parent first keeps the rule MarkDirty relies on: a clean transform has no dirty
// ancestor. The version grows once per recomputation, so several sets between two reads count as
// one change.
void Transform::Refresh() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->Refresh();
    worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    // With an unrotated parent at x = 10 and scale 2, local x = 3 lands at 10 + 2 * 3 = 16.
    worldPosition_ =
        parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
  ++version_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  dirty_ = false;  // force propagation below
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.Normalized();
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

Vector3 Transform::position() const {
  Refresh();
  return worldPosition_;
}
Quaternion Transform::rotation() const {
  Refresh();
  return worldRotation_;
}
Vector3 Transform::lossyScale() const {
  Refresh();
  return worldScale_;
}

// An axis with almost no scale gives 0 instead of infinity: (6, 4, 5) by (2, 0, 1) is (3, 0, 5).
static Vector3 SafeDivide(Vector3 a, Vector3 b) {
  auto d = [](float x, float y) { return std::fabs(y) > 1e-9f ? x / y : 0.0f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

// Undoes Refresh in reverse order: subtract the parent's position, unrotate, then divide by scale.
// World x = 16 under that parent at 10 with scale 2 gives local (16 - 10) / 2 = 3.
void Transform::SetPosition(Vector3 p) {
  if (parent_) {
    parent_->Refresh();
    SetLocalPosition(SafeDivide(parent_->worldRotation_.Inverse() * (p - parent_->worldPosition_),
                                parent_->worldScale_));
  } else {
    SetLocalPosition(p);
  }
}
void Transform::SetRotation(Quaternion q) {
  if (parent_) {
    SetLocalRotation(parent_->rotation().Inverse() * q);
  } else {
    SetLocalRotation(q);
  }
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetRotation(q);
  SetPosition(p);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Refresh();
  return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Refresh();
  return SafeDivide(worldRotation_.Inverse() * (world - worldPosition_), worldScale_);
}
void Transform::Rotate(Vector3 e) { SetLocalRotation(localRotation_ * Quaternion::Euler(e)); }
// Turns the offset from the point, then the object itself by the same world rotation. Half a turn
// about up around x = 1 takes x = 3 to x = -1.
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  Vector3 p = position();
  SetPosition(point + q * (p - point));
  SetRotation(q * rotation());
}
void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 dir = target - position();
  // A target at the transform's own position gives no direction, so the rotation is kept.
  if (dir.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) return;  // no cycles
  // Read before the links change, since a later refresh would use the new parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
    // Written without marking anything dirty; the SetRotation call that follows does that for the
    // scale too.
    localScale_ = SafeDivide(ws, ps);
    SetRotation(wr);
    SetPosition(wp);
  } else {
    dirty_ = false;
    MarkDirty();
  }
  object_.OnParentChanged();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}
// The index counts places after this transform is taken out: in A, B, C, moving A to 1 gives B, A,
// C. Out-of-range values are clamped, which SetAsLastSibling relies on.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Each path part is matched against direct children only, and the first in sibling order wins. An
// empty path gives null, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(t == this ? nullptr : t);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace kw::engine
