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

// One enabled collider in the collision world.
struct ColliderBody {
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

  std::size_t index = 0;  // in the world's body list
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

  World& world;
  btDefaultCollisionConfiguration config;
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

  std::vector<detail::ColliderBody*> bodies;  // enabling order
  // Beside `bodies`, what a query's sync reads of each: kept apart so the
  // pass over a thousand still walls stays within a few cache lines each.
  struct Slot {
    const Transform* transform;
    uint64_t version;
  };
  std::vector<Slot> slots;
  std::unordered_map<uint64_t, std::unique_ptr<detail::ColliderBody>> bySerial;
  uint64_t nextSerial = 1;
  uint64_t moverEpoch = 1;
  // What the last full sync saw: no transform changed and no mover came or
  // went since means nothing needs looking at.
  uint64_t syncedChanges = ~uint64_t{0};
  uint64_t syncedEpoch = 0;

  // Trigger pairs overlapping as of the last step, in the order they began.
  struct Pair {
    uint64_t first, second;  // serials; the trigger side first
  };
  std::vector<Pair> pairs;

  // Brings every body up to date with its transform; with `full`, also
  // with its shape fields when no transform changed.
  void Sync(bool full = false);
  void SyncBody(detail::ColliderBody& b, Slot* slot);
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
