/*
 * Stores each node's local placement and derives its world placement only when asked. Setters
 * change local values and MarkDirty flags the subtree; the next world read runs Recompute, which
 * refreshes the ancestors first and caches matrix, rotation and scale. World-space setters convert
 * into the parent's space and then use the local setters. SetParent relinks the tree, optionally
 * keeps the world placement, and tells the owner last.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"

namespace engine {

void Transform::MarkDirty() {
  // A dirty transform always has dirty descendants (computing a child
  // computes its parent first), so the walk can stop at the first one.
  if (dirty_) return;
  dirty_ = true;
  ++version_;
  ++changeCount_;
  // Two moves with no world read between them give one notice and one version step, because the
  // second returns early above.
  for (TransformObserver* o : observers_) o->TransformChanged(*this);
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::RemoveObserver(TransformObserver& observer) {
  std::erase(observers_, &observer);
}

void Transform::Recompute() const {
  if (!dirty_) return;
  Mat4 local = math::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // Cleaning the parent first upholds the rule MarkDirty relies on: a clean transform has no
    // dirty ancestor.
    parent_->Recompute();
    world_ = parent_->world_ * local;
    // Normalizing at each level keeps rounding errors from building up down a deep hierarchy.
    worldRotation_ = math::Normalized(parent_->worldRotation_ * localRotation_);
    // This is a product per axis. Under a rotated child an uneven parent scale also skews, and
    // only the matrix holds that.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = math::Normalized(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}
Vec3 Transform::LocalEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(Vec3 d) { SetLocalRotation(math::Euler(d)); }

const Mat4& Transform::LocalToWorld() const {
  Recompute();
  return world_;
}
Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// The matrix's fourth column is its translation.
Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }
Quat Transform::Rotation() const {
  Recompute();
  return worldRotation_;
}
Vec3 Transform::EulerAngles() const { return math::ToEuler(Rotation()); }
Vec3 Transform::LossyScale() const {
  Recompute();
  return worldScale_;
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(Quat q) {
  // World rotation is parent times local, so local is the parent's inverse times world: 90 degrees
  // under a parent turned 30 about the same axis is stored as 60.
  SetLocalRotation(parent_ ? math::Inverse(parent_->Rotation()) * q : q);
}
void Transform::SetEulerAngles(Vec3 d) { SetRotation(math::Euler(d)); }
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::Forward() const { return math::Rotate(Rotation(), math::kForward); }
Vec3 Transform::Right() const { return math::Rotate(Rotation(), math::kRight); }
Vec3 Transform::Up() const { return math::Rotate(Rotation(), math::kUp); }
void Transform::SetForward(Vec3 d) { SetRotation(math::LookRotation(d, math::kUp)); }
void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - Position();
  // A target at this very position gives no direction, so the rotation stays as it is.
  if (math::SqrLength(d) > 0) SetRotation(math::LookRotation(d, up));
}
void Transform::Translate(Vec3 delta) { SetPosition(Position() + delta); }
// Multiplying on the right turns about the transform's own axes rather than the parent's.
void Transform::Rotate(Vec3 euler) { SetLocalRotation(localRotation_ * math::Euler(euler)); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  const Mat4& m = LocalToWorld();
  // The determinant is the product of the three scales: a uniform 0.001 gives 1e-9 and uses the
  // inverse, while 0.0001 is about the limit.
  if (std::abs(glm::determinant(m)) > 1e-12f) return Vec3(glm::inverse(m) * Vec4(p, 1.0f));
  // A scale of zero somewhere above (a hidden panel) has no inverse: undo
  // the translation and rotation, and divide only the axes that have size.
  Vec3 local = math::Rotate(math::Inverse(Rotation()), p - Position());
  Vec3 s = LossyScale();
  // An axis without size maps every point to 0 rather than dividing by zero.
  return Vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}
Vec3 Transform::TransformDirection(Vec3 d) const { return math::Rotate(Rotation(), d); }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return math::Rotate(math::Inverse(Rotation()), d); }
// With w = 0 the translation drops out, but scale still applies, unlike in TransformDirection.
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(LocalToWorld() * Vec4(v, 0.0f)); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the transform itself, so this also refuses making it its own parent. The
  // throw comes before any link changes, leaving the tree intact.
  if (parent && parent->IsChildOf(*this)) throw InvalidOperation("A transform cannot become a child of its own descendant.");
  Vec3 p{}, s{};
  Quat r{};
  if (worldPositionStays) {
    // World values must be read before relinking; afterwards they would be computed from the new
    // parent.
    p = Position();
    r = Rotation();
    s = LossyScale();
  }
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  dirty_ = false;  // force the walk below to mark the subtree
  MarkDirty();
  if (worldPositionStays) {
    if (parent_) {
      // These fields are written directly rather than through the setters, so the walk below
      // covers all three at once.
      localPosition_ = parent_->InverseTransformPoint(p);
      localRotation_ = math::Normalized(math::Inverse(parent_->Rotation()) * r);
      Vec3 ps = parent_->LossyScale();
      // A world scale of 6 under a parent scale of 2 is stored as 3. An axis the parent has
      // flattened to 0 gets 0, so its size is not restored by a later move.
      localScale_ = Vec3(ps.x != 0 ? s.x / ps.x : 0, ps.y != 0 ? s.y / ps.y : 0, ps.z != 0 ? s.z / ps.z : 0);
    } else {
      localPosition_ = p;
      localRotation_ = r;
      localScale_ = s;
    }
    // Observers told by the first walk may have read placements based on the old local values, so
    // the subtree is marked again.
    dirty_ = false;
    MarkDirty();
  }
  // Comes last because activation callbacks may run here and should see the final parent and
  // placement.
  owner_.OnParentChanged();
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) throw IndexOutOfRange();
  return *children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  // A root has no sibling list, so it reports 0 just like a first child.
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

Transform* Transform::Find(std::string_view name) const {
  // Looks at direct children only; with duplicate names the first in sibling order wins.
  for (Transform* c : children_) {
    if (c->sceneObject().Name() == name) return c;
  }
  return nullptr;
}

}  // namespace engine
