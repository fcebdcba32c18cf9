#pragma once
// Placement of a scene object: local position, rotation and scale relative
// to the parent, and the hierarchy itself. World values are derived and
// cached; changing a transform marks it and its descendants for recomputing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace engine {

class SceneObject;
class Transform;

// Told when a transform's world placement may have changed: once each time
// it goes from read to changed, so a reader of many transforms (the physics
// world) can keep a list of what moved instead of looking at everything.
class TransformObserver {
 public:
  virtual void TransformChanged(Transform& transform) = 0;

 protected:
  ~TransformObserver() = default;
};

class Transform : public Object {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}

  SceneObject& sceneObject() const { return owner_; }

  // ---- local placement
  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);

  // ---- world placement
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 EulerAngles() const;
  // Product of the scales up the hierarchy (exact for unrotated parents).
  Vec3 LossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat q);

  // World directions of the local +z, +x and +y axes.
  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;
  // Turns the transform so that +z points along `direction` (world up kept).
  void SetForward(Vec3 direction);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3{0, 1, 0});
  void Translate(Vec3 worldDelta);
  // Rotates by Euler angles about the local axes.
  void Rotate(Vec3 eulerDegrees);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;  // rotation only
  Vec3 InverseTransformDirection(Vec3 d) const;
  Vec3 TransformVector(Vec3 v) const;     // rotation and scale

  // ---- hierarchy
  Transform* Parent() const { return parent_; }
  // With `worldPositionStays` the world placement is kept and the local one
  // recomputed; otherwise the local values are kept as they are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // Raises IndexOutOfRange outside [0, ChildCount()).
  Transform& GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  Transform& Root();
  bool IsChildOf(const Transform& other) const;  // true for itself too
  // First direct child with this name, or nullptr.
  Transform* Find(std::string_view name) const;

  // Changes whenever the world placement may have changed since it was last
  // read (any world query reads it). Colliders and renderers read the
  // placement, keep the version, and refresh when it differs.
  uint64_t Version() const { return version_; }
  // Counts version changes of every transform there is, so a reader of many
  // transforms (the physics world) can tell that none of them changed.
  static uint64_t ChangeCount() { return changeCount_; }
  // An observer hears of every change of this transform (its parents'
  // included) until it is removed; it must be removed before either goes.
  void AddObserver(TransformObserver& observer) { observers_.push_back(&observer); }
  void RemoveObserver(TransformObserver& observer);

 private:
  void MarkDirty();
  void Recompute() const;

  SceneObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  mutable bool dirty_ = true;
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
  uint64_t version_ = 1;
  std::vector<TransformObserver*> observers_;
  static inline uint64_t changeCount_ = 0;

  friend class SceneObject;
  friend class World;
};

}  // namespace engine
