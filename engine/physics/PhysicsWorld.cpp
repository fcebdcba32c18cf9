#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MovingBody.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/physics/internal/PhysicsWorldImpl.hpp"

namespace engine {

using detail::BodyOf;
using detail::ColliderBody;
using detail::FromBt;
using detail::ToBt;

namespace {

// Bullet misbehaves with shapes of no size; degenerate colliders keep a
// token shape and are filtered out of every query instead.
constexpr float kMinShapeSize = 1e-4f;
constexpr int kAllGroups = -1;

ColliderBody::Kind KindOf(Collider& c) {
  if (dynamic_cast<CharacterController*>(&c)) return ColliderBody::Kind::Controller;
  if (dynamic_cast<BoxCollider*>(&c)) return ColliderBody::Kind::Box;
  if (dynamic_cast<SphereCollider*>(&c)) return ColliderBody::Kind::Sphere;
  if (dynamic_cast<CapsuleCollider*>(&c)) return ColliderBody::Kind::Capsule;
  return ColliderBody::Kind::Other;
}

// The designer fields that shape the solid, read without virtual calls.
void ReadFields(const ColliderBody& b, Vec3& size, int& axis) {
  axis = 0;
  switch (b.kind) {
    case ColliderBody::Kind::Box:
      size = static_cast<const BoxCollider*>(b.collider)->size;
      break;
    case ColliderBody::Kind::Sphere:
      size = Vec3{static_cast<const SphereCollider*>(b.collider)->radius, 0, 0};
      break;
    case ColliderBody::Kind::Capsule: {
      auto* c = static_cast<const CapsuleCollider*>(b.collider);
      size = Vec3{c->radius, c->height, 0};
      axis = c->direction;
      break;
    }
    case ColliderBody::Kind::Controller: {
      auto* c = static_cast<const CharacterController*>(b.collider);
      size = Vec3{c->radius, c->height, 0};
      break;
    }
    case ColliderBody::Kind::Other:
      size = Vec3{0};
      break;
  }
}

bool SameSolidSize(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
         a.axis == b.axis;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 h = glm::max(s.halfExtents, Vec3{kMinShapeSize});
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // The default margin would eat boxes thinner than it.
      box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinShapeSize));
    case ColliderShape::Kind::Capsule: {
      float r = std::max(s.radius, kMinShapeSize);
      float between = std::max(0.0f, s.height - 2.0f * r);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, between);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, between);
      return std::make_unique<btCapsuleShape>(r, between);
    }
  }
  return nullptr;
}

btTransform ToBtTransform(Vec3 origin, Quat q) {
  btTransform t;
  t.setOrigin(ToBt(origin));
  t.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
  return t;
}

bool IsMover(Component* c) {
  return dynamic_cast<CharacterController*>(c) || dynamic_cast<Rigidbody*>(c) || dynamic_cast<MovingBody*>(c);
}

}  // namespace

// ------------------------------------------------------------------ impl

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  // Bodies are refreshed one by one as they change; nothing else moves.
  collisionWorld.setForceUpdateAllAabbs(false);
  broadphase.m_deferedcollide = true;  // no pair search when a box is added or moved
}

PhysicsWorld::Impl::~Impl() {
  for (ColliderBody* b : bodies) {
    if (b->inserted) collisionWorld.removeCollisionObject(&b->object);
    b->watched->RemoveObserver(*b);
    b->collider->body_ = nullptr;
  }
}

namespace {

void Enlist(std::vector<ColliderBody*>& list, std::ptrdiff_t& index, ColliderBody& b) {
  if (index >= 0) return;
  index = static_cast<std::ptrdiff_t>(list.size());
  list.push_back(&b);
}

}  // namespace

void detail::ColliderBody::TransformChanged(Transform&) {
  Enlist(impl->dirty, dirtyIndex, *this);
  Enlist(impl->moved, movedIndex, *this);
}

void PhysicsWorld::Impl::Unpoll(ColliderBody& b) {
  if (b.polledIndex < 0) return;
  // Swap with the last: the order of the polled bodies does not matter.
  const auto at = static_cast<std::size_t>(b.polledIndex);
  polled[at] = polled.back();
  polled[at]->polledIndex = b.polledIndex;
  polled.pop_back();
  b.polledIndex = -1;
}

void PhysicsWorld::Impl::Unlist(ColliderBody& b) {
  if (b.dirtyIndex >= 0) dirty[static_cast<std::size_t>(b.dirtyIndex)] = nullptr;
  if (b.movedIndex >= 0) moved[static_cast<std::size_t>(b.movedIndex)] = nullptr;
  b.dirtyIndex = b.movedIndex = -1;
  Unpoll(b);
}

ColliderBody* PhysicsWorld::Impl::Find(uint64_t serial) const {
  auto it = bySerial.find(serial);
  return it == bySerial.end() ? nullptr : it->second.get();
}

bool PhysicsWorld::Impl::PairAlive(uint64_t first, uint64_t second) const {
  for (const Pair& p : pairs) {
    if (p.first == first && p.second == second) return true;
  }
  return false;
}

void PhysicsWorld::Impl::SyncBody(ColliderBody& b) {
  const Transform& t = *b.watched;
  // The version is read before the placement, so a change made after this
  // sync always shows as a new version.
  const uint64_t version = t.Version();
  Vec3 size;
  int axis;
  ReadFields(b, size, axis);
  const Vec3 center = b.collider->center;
  const bool changed = version != b.transformVersion || size != b.fieldSize || axis != b.fieldAxis ||
                       center != b.fieldCenter || b.kind == ColliderBody::Kind::Other || !b.shape;
  if (changed) {
    b.transformVersion = version;
    b.fieldSize = size;
    b.fieldAxis = axis;
    b.fieldCenter = center;
    ColliderShape s = b.collider->WorldShape();
    if (!b.shape || !SameSolidSize(s, b.solid)) {
      auto shape = MakeShape(s);
      b.object.setCollisionShape(shape.get());
      b.shape = std::move(shape);
    }
    b.solid = s;
    b.degenerate = s.IsDegenerate();
    b.object.setWorldTransform(ToBtTransform(s.center, s.rotation));
    if (b.object.getBroadphaseHandle()) collisionWorld.updateSingleAabb(&b.object);
  }
  if (changed || b.moverEpoch != moverEpoch) {
    b.moverEpoch = moverEpoch;
    b.mover = nullptr;
    for (const Transform* p = &t; p && !b.mover; p = p->Parent()) {
      for (const auto& c : p->sceneObject().Components()) {
        if (IsMover(c.get())) {
          b.mover = p;
          break;
        }
      }
    }
    b.moving = b.mover != nullptr;
    if (b.moving || b.kind == ColliderBody::Kind::Other) {
      Enlist(polled, b.polledIndex, b);
    } else {
      Unpoll(b);
    }
  }
}

void PhysicsWorld::Impl::FlushInserts() {
  // A template wakes its colliders where it was built (often the origin)
  // and is placed after; inserting them only now keeps Bullet's tree from
  // piling thousands of boxes on one spot.
  for (ColliderBody* b : pendingInsert) {
    SyncBody(*b);
    collisionWorld.addCollisionObject(&b->object, kAllGroups, kAllGroups);
    b->inserted = true;
  }
  if (pendingInsert.empty()) return;
  pendingInsert.clear();
  // Boxes inserted in the order a level is built (a walk through the maze)
  // make a deep tree. Rebuilding it top-down whenever it has doubled keeps
  // it shallow at O(log n) per box, amortised; a pass of re-insertion
  // tidies it in between.
  btDbvt& tree = broadphase.m_sets[0];
  if (tree.m_leaves > 2 * leavesAtRebuild + 64) {
    tree.optimizeTopDown();
    leavesAtRebuild = tree.m_leaves;
  } else {
    tree.optimizeIncremental(1);
  }
}

void PhysicsWorld::Impl::Sync(bool full) {
  FlushInserts();
  if (full || moverEpoch != syncedEpoch) {
    for (ColliderBody* b : bodies) SyncBody(*b);
    syncedEpoch = moverEpoch;
  } else {
    // A sync reads transforms and never changes one, so the list holds.
    for (ColliderBody* b : dirty) {
      if (b) SyncBody(*b);
    }
  }
  for (ColliderBody* b : dirty) {
    if (b) b->dirtyIndex = -1;
  }
  dirty.clear();
}

// ------------------------------------------------------------------ sweeps

namespace {

// Accepts the colliders a character controller stands on and walks into.
bool IsSolidFor(const ColliderBody* b, const Transform& self) {
  return b && !b->degenerate && !b->collider->isTrigger && !b->collider->transform().IsChildOf(self);
}

struct CapsuleSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  CapsuleSweepCallback(const Transform& self_, Vec3 from, Vec3 to, Vec3 dir_)
      : ClosestConvexResultCallback(ToBt(from), ToBt(to)), self(self_), dir(dir_) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return IsSolidFor(BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A surface the capsule moves along or away from does not stop it; the
    // small margin keeps a slide along a touched wall from snagging on it.
    if (glm::dot(FromBt(n), dir) > -1e-3f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }

  const Transform& self;
  Vec3 dir;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  PenetrationCallback(const Transform& self_, const btCollisionObject* probe_) : self(self_), probe(probe_) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return IsSolidFor(BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), self);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    float depth = -cp.getDistance();
    if (depth <= 0) return 0;
    // The normal points from the second object towards the first.
    Vec3 n = FromBt(cp.m_normalWorldOnB);
    const btCollisionObject* other = b->getCollisionObject();
    if (a->getCollisionObject() != probe) {
      n = -n;
      other = a->getCollisionObject();
    }
    // Several points of one object overlap the same way: keep its deepest.
    auto& best = deepest[other];
    if (depth > glm::length(best)) best = n * depth;
    return 0;
  }

  const Transform& self;
  const btCollisionObject* probe;
  std::unordered_map<const btCollisionObject*, Vec3> deepest;
};

}  // namespace

bool PhysicsWorld::Impl::SweepCapsule(float radius, float height, const Transform& self, Vec3 from, Vec3 dir,
                                      float distance, detail::SweepHit& hit) {
  if (!(distance > 0)) return false;
  btCapsuleShape shape(radius, std::max(0.0f, height - 2.0f * radius));
  Vec3 to = from + dir * distance;
  CapsuleSweepCallback cb(self, from, to, dir);
  collisionWorld.convexSweepTest(&shape, ToBtTransform(from, Quat{1, 0, 0, 0}), ToBtTransform(to, Quat{1, 0, 0, 0}), cb, 0.0f);
  if (!cb.hasHit()) return false;
  hit.distance = cb.m_closestHitFraction * distance;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
  hit.body = BodyOf(cb.m_hitCollisionObject);
  return true;
}

Vec3 PhysicsWorld::Impl::Penetration(float radius, float height, const Transform& self, Vec3 at) {
  btCapsuleShape shape(radius, std::max(0.0f, height - 2.0f * radius));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(ToBtTransform(at, Quat{1, 0, 0, 0}));
  PenetrationCallback cb(self, &probe);
  collisionWorld.contactTest(&probe, cb);
  Vec3 push{0, 0, 0};
  for (const auto& [object, p] : cb.deepest) push += p;
  return push;
}

// ------------------------------------------------------------------ triggers

namespace {

struct OverlapCandidates : btBroadphaseAabbCallback {
  explicit OverlapCandidates(ColliderBody* self_) : self(self_) {}
  bool process(const btBroadphaseProxy* proxy) override {
    ColliderBody* other = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!other || other == self || other->degenerate) return true;
    if (!self->collider->isTrigger && !other->collider->isTrigger) return true;
    // Two movers meet each other once, from the one enabled first.
    if (other->moving && other->serial < self->serial) return true;
    if (other->mover == self->mover) return true;  // parts of one body
    found.push_back(other);
    return true;
  }
  ColliderBody* self;
  std::vector<ColliderBody*> found;
};

struct OverlapTest : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Points come in while the solids are merely close: only depth counts.
    if (cp.getDistance() < 0) overlapping = true;
    return 0;
  }
  bool overlapping = false;
};

enum class TriggerCall { Enter, Stay, Exit };

}  // namespace

void PhysicsWorld::Impl::StepTriggers() {
  Sync();
  // Shape fields count from the step on for what moves or has moved since
  // the last step; a collider left where it is keeps its solid until it
  // moves again or SyncColliders() is asked.
  for (ColliderBody* b : moved) {
    if (!b) continue;
    b->movedIndex = -1;
    SyncBody(*b);
  }
  moved.clear();
  const std::vector<ColliderBody*> polledNow = polled;  // a sync may move a body out
  for (ColliderBody* b : polledNow) SyncBody(*b);

  // Overlapping pairs as of now, keyed trigger first. Only movers make
  // pairs, so the walk is over the polled bodies, whose order the sort below
  // takes away.
  std::vector<Pair> now;
  for (ColliderBody* m : polledNow) {
    if (!m->moving || m->degenerate) continue;
    btVector3 lo, hi;
    m->object.getCollisionShape()->getAabb(m->object.getWorldTransform(), lo, hi);
    OverlapCandidates candidates(m);
    broadphase.aabbTest(lo, hi, candidates);
    for (ColliderBody* other : candidates.found) {
      OverlapTest test;
      collisionWorld.contactPairTest(&m->object, &other->object, test);
      if (!test.overlapping) continue;
      ColliderBody* first = m;
      ColliderBody* second = other;
      bool swap = (!first->collider->isTrigger && second->collider->isTrigger) ||
                  (first->collider->isTrigger == second->collider->isTrigger && second->serial < first->serial);
      if (swap) std::swap(first, second);
      now.push_back({first->serial, second->serial});
    }
  }
  std::sort(now.begin(), now.end(), [](const Pair& a, const Pair& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });

  struct Call {
    TriggerCall kind;
    Pair pair;
  };
  std::vector<Call> calls;
  std::vector<Pair> kept;
  auto contains = [](const std::vector<Pair>& list, const Pair& p) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Pair& q) { return q.first == p.first && q.second == p.second; });
  };
  for (const Pair& p : pairs) {
    if (contains(now, p)) {
      kept.push_back(p);
      calls.push_back({TriggerCall::Stay, p});
    } else {
      calls.push_back({TriggerCall::Exit, p});
    }
  }
  for (const Pair& p : now) {
    if (!contains(pairs, p)) {
      kept.push_back(p);
      // A stay on the first step too: whoever reacts to "while it overlaps"
      // reacts in the step the overlap began.
      calls.push_back({TriggerCall::Enter, p});
      calls.push_back({TriggerCall::Stay, p});
    }
  }
  pairs = std::move(kept);

  // Callbacks may disable, move or destroy anything: every call checks that
  // its pair still stands.
  auto stillValid = [&](const Call& call) {
    if (!Find(call.pair.first) || !Find(call.pair.second)) return false;
    return call.kind == TriggerCall::Exit || PairAlive(call.pair.first, call.pair.second);
  };
  for (const Call& call : calls) {
    for (int side = 0; side < 2; ++side) {
      if (!stillValid(call)) break;
      Collider* self = Find(side == 0 ? call.pair.first : call.pair.second)->collider;
      Collider* other = Find(side == 0 ? call.pair.second : call.pair.first)->collider;
      std::vector<std::pair<Component*, std::shared_ptr<bool>>> targets;
      for (const auto& c : self->sceneObject().Components()) targets.emplace_back(c.get(), c->AliveFlag());
      for (auto& target : targets) {
        Component* component = target.first;
        if (!*target.second || !stillValid(call)) continue;
        switch (call.kind) {
          case TriggerCall::Enter:
            world.Guard(*component, "OnTriggerEnter", [&] { component->OnTriggerEnter(*other); });
            break;
          case TriggerCall::Stay:
            world.Guard(*component, "OnTriggerStay", [&] { component->OnTriggerStay(*other); });
            break;
          case TriggerCall::Exit:
            world.Guard(*component, "OnTriggerExit", [&] { component->OnTriggerExit(*other); });
            break;
        }
      }
    }
  }
}

// ------------------------------------------------------------------ world

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world), impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Add(Collider& collider) {
  if (collider.body_) return;
  auto owned = std::make_unique<ColliderBody>();
  ColliderBody& b = *owned;
  b.collider = &collider;
  b.impl = impl_.get();
  b.watched = &collider.transform();
  b.serial = impl_->nextSerial++;
  b.kind = KindOf(collider);
  b.object.setUserPointer(&b);
  b.watched->AddObserver(b);
  impl_->SyncBody(b);
  b.index = impl_->bodies.size();
  impl_->bodies.push_back(&b);
  impl_->pendingInsert.push_back(&b);
  impl_->bySerial.emplace(b.serial, std::move(owned));
  collider.body_ = &b;
  // A controller makes the other colliders of its object move.
  if (b.kind == ColliderBody::Kind::Controller) BodiesChanged();
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderBody* b = collider.body_;
  if (!b) return;
  const uint64_t serial = b->serial;
  auto& pairs = impl_->pairs;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                             [&](const Impl::Pair& p) { return p.first == serial || p.second == serial; }),
              pairs.end());
  if (b->inserted) {
    impl_->collisionWorld.removeCollisionObject(&b->object);
  } else {
    std::erase(impl_->pendingInsert, b);
  }
  b->watched->RemoveObserver(*b);
  impl_->Unlist(*b);
  // Swap with the last: removal stays O(1) however many bodies there are.
  auto& bodies = impl_->bodies;
  const std::size_t at = b->index;
  bodies[at] = bodies.back();
  bodies[at]->index = at;
  bodies.pop_back();
  const bool controller = b->kind == ColliderBody::Kind::Controller;
  collider.body_ = nullptr;
  impl_->bySerial.erase(serial);
  if (controller) BodiesChanged();
}

void PhysicsWorld::BodiesChanged() { ++impl_->moverEpoch; }

int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl_->bodies.size()); }

void PhysicsWorld::SyncColliders() { impl_->Sync(true); }

void PhysicsWorld::PhysicsStep() { impl_->StepTriggers(); }

// ------------------------------------------------------------------ queries

namespace {

// The broadphase finds the colliders whose boxes the ray crosses; each is
// then hit exactly on its own solid, which Bullet's iterative ray cast only
// approximates.
struct RayCallback : btBroadphaseRayCallback {
  RayCallback(Vec3 origin_, Vec3 dir_, float length_, LayerMask mask_, bool all_)
      : origin(origin_), dir(dir_), length(length_), mask(mask_), all(all_) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = length;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    ColliderBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!b || b->degenerate || !MaskContains(mask, b->collider->Layer())) return true;
    float t;
    Vec3 n;
    if (!b->solid.Raycast(origin, dir, length, t, n)) return true;
    if (all) {
      hits.push_back({b, t, n});
    } else if (hits.empty() || t < hits[0].distance || (t == hits[0].distance && b->serial < hits[0].body->serial)) {
      hits.assign(1, {b, t, n});
    }
    return true;
  }

  struct Hit {
    ColliderBody* body;
    float distance;
    Vec3 normal;
  };
  Vec3 origin, dir;
  float length;
  LayerMask mask;
  bool all;
  std::vector<Hit> hits;
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

namespace {

// Casts the ray; fills `hits` (nearest only, or all). False when the ray is
// not one (zero direction, NaN, negative length).
bool CastRay(PhysicsWorld::Impl& impl, Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, bool all,
             std::vector<RaycastHit>& out) {
  out.clear();
  float len = glm::length(direction);
  if (!Finite(origin) || !std::isfinite(len) || len < 1e-12f || !(maxDistance >= 0)) return false;
  if (impl.bodies.empty()) return false;
  Vec3 dir = direction / len;
  impl.Sync();
  // Bullet needs an end point: an endless ray stops past the farthest
  // corner of everything there is, which also keeps the fraction precise.
  btVector3 lo, hi;
  impl.broadphase.getBroadphaseAabb(lo, hi);
  float reach = 0;
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z()};
    reach = std::max(reach, glm::length(corner - origin));
  }
  float length = std::min(maxDistance, reach + 1.0f);
  if (!(length > 0)) return false;
  RayCallback cb(origin, dir, length, mask, all);
  if (all) {
    impl.broadphase.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  } else {
    // The broadphase walks every box along the whole ray; in growing pieces
    // the walk ends soon after the nearest hit. A hit found beyond its piece
    // may still lose to one in the next piece, so the walk ends only once
    // the best hit lies within what has been walked.
    float from = 0, piece = 2.0f;
    while (from < length) {
      float to = std::min(length, from + piece);
      cb.m_lambda_max = to - from;
      impl.broadphase.rayTest(ToBt(origin + dir * from), ToBt(origin + dir * to), cb);
      if (!cb.hits.empty() && cb.hits[0].distance <= to) break;
      from = to;
      piece *= 2.0f;
    }
  }
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RayCallback::Hit& a, const RayCallback::Hit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.body->serial < b.body->serial;
  });
  for (const auto& h : cb.hits) {
    RaycastHit hit;
    hit.distance = h.distance;
    hit.point = origin + dir * h.distance;
    hit.normal = h.normal;
    hit.collider = h.body->collider;
    out.push_back(hit);
  }
  return !out.empty();
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask) {
  std::vector<RaycastHit> hits;
  if (!CastRay(*impl_, origin, direction, maxDistance, mask, false, hits)) return false;
  hit = hits.front();
  return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, mask);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  std::vector<RaycastHit> hits;
  CastRay(*impl_, origin, direction, maxDistance, mask, true, hits);
  return hits;
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask) {
  Vec3 d = end - start;
  return Raycast(start, d, hit, glm::length(d), mask);
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, LayerMask mask) {
  RaycastHit hit;
  return Linecast(start, end, hit, mask);
}

namespace {

struct SphereOverlapCallback : btCollisionWorld::ContactResultCallback {
  explicit SphereOverlapCallback(LayerMask mask_) : mask(mask_) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return b && !b->degenerate && MaskContains(mask, b->collider->Layer());
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    ColliderBody* body = BodyOf(a->getCollisionObject());
    if (!body) body = BodyOf(b->getCollisionObject());
    if (body) found.insert(body);
    return 0;
  }
  LayerMask mask;
  std::unordered_set<ColliderBody*> found;
};

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask) {
  std::vector<Collider*> out;
  if (!Finite(center) || !(radius >= 0) || impl_->bodies.empty()) return out;
  impl_->Sync();
  btSphereShape sphere(std::max(radius, kMinShapeSize));
  btCollisionObject probe;  // no user pointer: never taken for a collider
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(ToBtTransform(center, Quat{1, 0, 0, 0}));
  SphereOverlapCallback cb(mask);
  impl_->collisionWorld.contactTest(&probe, cb);
  std::vector<ColliderBody*> found(cb.found.begin(), cb.found.end());
  std::sort(found.begin(), found.end(), [](const ColliderBody* a, const ColliderBody* b) { return a->serial < b->serial; });
  for (ColliderBody* b : found) out.push_back(b->collider);
  return out;
}

}  // namespace engine
