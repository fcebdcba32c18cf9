#pragma once
// Inside the 3-D physics world: the Bullet objects, the record kept for each
// enabled collider, and the queries the character controller builds on. Not
// part of the runtime's public surface.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.hpp"
#include "engine/physics/ColliderShape.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

class World;

namespace detail {

// One enabled collider in the collision world. It watches its transform,
// so that only bodies that moved are looked at again.
struct ColliderBody final : TransformObserver {
  void TransformChanged(Transform& transform) override;

  enum class Kind { Box, Sphere, Capsule, Controller, Other };

  Collider* collider = nullptr;
  uint64_t serial = 0;  // order of enabling; names the body in trigger pairs
  Kind kind = Kind::Other;
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> shape;
  ColliderShape solid;  // world solid as last synced
  bool degenerate = false;

  // What the last sync saw, to know when to build again.
  uint64_t transformVersion = 0;
  Vec3 fieldCenter{0, 0, 0};
  Vec3 fieldSize{0, 0, 0};
  int fieldAxis = 0;

  // Whether something moves this collider, and the transform carrying it;
  // colliders under the same mover never make a trigger pair.
  bool moving = false;
  const Transform* mover = nullptr;
  uint64_t moverEpoch = 0;

  PhysicsWorld::Impl* impl = nullptr;
  Transform* watched = nullptr;  // the collider's transform, observed
  std::size_t index = 0;  // in the world's body list
  // Places in the impl's lists of moved and polled bodies; -1 when not in.
  std::ptrdiff_t dirtyIndex = -1;
  std::ptrdiff_t movedIndex = -1;
  std::ptrdiff_t polledIndex = -1;
  bool inserted = false;  // in Bullet's world (done at the first sync)
};

inline ColliderBody* BodyOf(const btCollisionObject* o) {
  return o ? static_cast<ColliderBody*>(o->getUserPointer()) : nullptr;
}

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3{v.x(), v.y(), v.z()}; }

struct SweepHit {
  float distance = 0;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  ColliderBody* body = nullptr;
};

}  // namespace detail

struct PhysicsWorld::Impl {
  explicit Impl(World& world);
  ~Impl();

  // Bullet's default pools hold 4096 contact manifolds and as many pair
  // algorithms, 4.4 MB made up front. No pair is kept from one query to the
  // next here (triggers are tested pair by pair), so a few dozen serve; past
  // that Bullet takes each one from the heap.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }

  World& world;
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  // Nothing here asks Bullet for its overlapping pairs (triggers are tested
  // pair by pair), so none are kept: keeping them made every added collider
  // cost more the more there were.
  btNullPairCache noPairs;
  int leavesAtRebuild = 0;  // tree size at the last full rebuild
  // Added since the last sync: they enter Bullet's tree at their real place.
  std::vector<detail::ColliderBody*> pendingInsert;
  void FlushInserts();
  btDbvtBroadphase broadphase{&noPairs};
  btCollisionWorld collisionWorld{&dispatcher, &broadphase, &config};

  std::vector<detail::ColliderBody*> bodies;
  // Bodies whose transform changed since their last sync (read at the next
  // query or step), and since the last physics step (their shape fields are
  // read at the step). Emptied slots are null.
  std::vector<detail::ColliderBody*> dirty;
  std::vector<detail::ColliderBody*> moved;
  // Read in full at every step: the bodies that move (the only ones that
  // make trigger pairs) and those of a kind whose fields cannot be compared.
  std::vector<detail::ColliderBody*> polled;
  std::unordered_map<uint64_t, std::unique_ptr<detail::ColliderBody>> bySerial;
  uint64_t nextSerial = 1;
  // Bumped when a mover comes or goes: every body finds its mover again.
  uint64_t moverEpoch = 1;
  uint64_t syncedEpoch = 0;

  // Trigger pairs overlapping as of the last step, in the order they began.
  struct Pair {
    uint64_t first, second;  // serials; the trigger side first
  };
  std::vector<Pair> pairs;

  // Brings the bodies that moved up to date with their transforms; with
  // `full`, every body, with its shape fields too.
  void Sync(bool full = false);
  void SyncBody(detail::ColliderBody& b);
  // Takes the body out of the lists above (it is going).
  void Unlist(detail::ColliderBody& b);
  void Unpoll(detail::ColliderBody& b);
  detail::ColliderBody* Find(uint64_t serial) const;
  bool PairAlive(uint64_t first, uint64_t second) const;

  // Sweeps an upright capsule from `from` along unit `dir`; sees solid
  // colliders only, none under `self`, and only surfaces it moves into.
  bool SweepCapsule(float radius, float height, const Transform& self, Vec3 from, Vec3 dir, float distance,
                    detail::SweepHit& hit);
  // The push that takes the capsule at `at` out of the solid colliders it
  // overlaps (zero when it overlaps none).
  Vec3 Penetration(float radius, float height, const Transform& self, Vec3 at);

  void StepTriggers();
};

}  // namespace engine
