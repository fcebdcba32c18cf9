#pragma once
// Base of the 3-D colliders (box, sphere, capsule, character controller).
//
// A collider is a solid that follows its scene object's transform: position,
// rotation and scale (the absolute value of a negative scale; `center` is
// mirrored with it). It takes part in physics while it is enabled and its
// object is active: rays hit it, the character controller is blocked by it
// (unless it is a trigger) and trigger callbacks see it. Its layer and tag
// are its scene object's.
//
// Placement is read lazily: the physics world hears when the transform
// changes, so moving an object takes effect at the next query. Changing
// `center`, `size` or another shape field takes effect with the next move,
// at the next physics step for a collider that moves or has moved since the
// previous step, or at PhysicsWorld::SyncColliders() (see PhysicsWorld.hpp).
//
// Disabling the collider, deactivating its object or destroying it removes
// it at once, and its trigger overlaps end WITHOUT OnTriggerExit; enabled
// again while still overlapping, it gets OnTriggerEnter again.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/physics/ColliderShape.hpp"

namespace engine {

namespace detail {
struct ColliderBody;
}

class Collider : public Component {
 public:
  Collider() = default;
  ~Collider() override;

  // A trigger reports overlaps through OnTriggerEnter/Stay/Exit and blocks
  // nothing; rays still hit it unless their mask leaves out its layer.
  bool isTrigger = false;
  // Offset of the solid's centre in the object's local space.
  Vec3 center{0, 0, 0};

  int Layer() const;
  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;

  // True when neither this object nor a parent carries something that moves
  // it: a CharacterController, a Rigidbody or a MovingBody (enabled or not).
  bool IsStatic() const;

  // The solid in world space, from the transform as it is now.
  virtual ColliderShape WorldShape() const = 0;
  // The world-space axis-aligned box around the solid.
  Bounds WorldBounds() const;
  // Appends the solid's surface in world space, outward-facing triangles
  // (counter-clockwise seen from outside): boxes as 12 triangles, spheres
  // and capsules as coarse meshes. `indices` refer to `vertices` as a whole.
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

  // The physics world calls these: register while enabled and active.
  void OnEnable() final;
  void OnDisable() final;

 private:
  detail::ColliderBody* body_ = nullptr;  // owned by the PhysicsWorld
  friend class PhysicsWorld;
};

}  // namespace engine
