/*
 * Keeps a Box2D world in line with the game's 2D rigidbodies and box colliders, steps it, and
 * answers ray and box casts. Transforms and component fields are the input: Sync copies them into
 * Box2D bodies and fixtures, PhysicsStep then steps the world and writes the simulated placements
 * back. The casts run Sync as well, so they see changes made since the last step. Each body
 * remembers the transform version it last matched, which tells the game's own moves from those
 * written here. Mass is put back after operations that make Box2D work it out again from area.
 */
#include "engine/physics/PhysicsWorld2D.hpp"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Below this half size a shape has no area and gets no fixture.
constexpr float kMinHalfSize = 1e-4f;

b2Vec2 ToB2(Vec2 v) { return b2Vec2(v.x, v.y); }
Vec2 FromB2(const b2Vec2& v) { return Vec2{v.x, v.y}; }

// The rotation about z of a transform, counter-clockwise from +x.
float AngleOf(const Transform& t) {
  Vec3 right = t.TransformDirection(Vec3{1, 0, 0});
  return std::atan2(right.y, right.x);
}

b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      break;
  }
  return b2_staticBody;
}

// Reads back the pointer RefreshFixture stored in the fixture. It is a raw pointer, so a collider
// has to leave through RemoveCollider before it dies.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

struct PhysicsWorld2D::Impl {
  b2World world{b2Vec2(0.0f, -9.81f)};
  // Each body listed here has a non-null body_: AddBody sets it before listing, RemoveBody clears
  // it and unlists. Sync and PhysicsStep use it unchecked.
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;  // enabling order
  // Only grows, so a collider that is removed and added again gets a higher number and goes to the
  // back, which keeps the vector sorted by order_.
  uint64_t nextOrder = 1;
  bool attachmentsDirty = false;
};

PhysicsWorld2D::PhysicsWorld2D(World& world) : WorldSystem(world), impl_(std::make_unique<Impl>()) {}

PhysicsWorld2D::~PhysicsWorld2D() {
  // These raw pointers lead into the Box2D world, which goes away with impl_. Components may
  // outlive it, so they must not keep them.
  for (Collider2D* c : impl_->colliders) {
    c->fixture_ = nullptr;
    c->body_ = nullptr;
    c->ownBody_ = nullptr;
    c->attached_ = false;
  }
  for (Rigidbody2D* b : impl_->bodies) b->body_ = nullptr;
}

b2World& PhysicsWorld2D::Box2DWorld() { return impl_->world; }
Vec2 PhysicsWorld2D::Gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld2D::SetGravity(Vec2 gravity) { impl_->world.SetGravity(ToB2(gravity)); }

// ------------------------------------------------------------------ bodies

void PhysicsWorld2D::ApplyMass(Rigidbody2D& rb) {
  b2Body* body = rb.body_;
  if (!body || body->GetType() != b2_dynamicBody) return;
  // Box2D derives mass from area; the content sets it directly.
  b2MassData md;
  body->GetMassData(&md);
  float mass = rb.mass > 0 ? rb.mass : 1.0f;
  if (md.mass > 0) {
    // Inertia grows in proportion to mass for a fixed shape. A 2 by 1 box at density 1 has mass 2;
    // with rb.mass 10 its inertia is multiplied by 5. Running this again with the same mass
    // multiplies by 1.
    md.I *= mass / md.mass;
  } else {
    md.center.SetZero();
    md.I = mass / 6.0f;  // a unit square's
  }
  md.mass = mass;
  body->SetMassData(&md);
}

void PhysicsWorld2D::AddBody(Rigidbody2D& rb) {
  if (rb.body_) return;
  const Transform& t = rb.transform();
  b2BodyDef def;
  def.type = ToB2(rb.bodyType);
  Vec3 p = t.Position();
  def.position.Set(p.x, p.y);
  def.angle = AngleOf(t);
  def.gravityScale = rb.gravityScale;
  def.linearDamping = rb.drag;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = impl_->world.CreateBody(&def);
  // Marks the placement as already taken, so the next Sync does not teleport the body to where it
  // was just created.
  rb.writtenVersion_ = t.Version();
  impl_->bodies.push_back(&rb);
  ApplyMass(rb);
  // Colliders may already sit on static bodies of their own or on none; the next Sync moves them
  // onto this one.
  impl_->attachmentsDirty = true;
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  // Destroying the body takes its fixtures with it; the colliders on it
  // find a new place at the next sync.
  for (Collider2D* c : impl_->colliders) {
    // The fixture pointers must be dropped before DestroyBody frees them, or a later
    // DetachCollider would destroy them a second time.
    if (c->body_ == &rb) {
      c->fixture_ = nullptr;
      c->body_ = nullptr;
      c->attached_ = false;
    }
  }
  impl_->world.DestroyBody(rb.body_);
  rb.body_ = nullptr;
  auto& v = impl_->bodies;
  v.erase(std::remove(v.begin(), v.end(), &rb), v.end());
  impl_->attachmentsDirty = true;
}

// ------------------------------------------------------------------ colliders

namespace {

// The nearest Rigidbody2D on the object or a parent, when it is simulated.
Rigidbody2D* BodyFor(const Collider2D& c) {
  for (const Transform* t = &c.transform(); t; t = t->Parent()) {
    // The first Rigidbody2D found decides. If it is inactive the search stops with null instead of
    // going on to a body further up.
    if (auto* rb = t->sceneObject().GetComponent<Rigidbody2D>()) return rb->IsActiveAndEnabled() ? rb : nullptr;
  }
  return nullptr;
}

}  // namespace

void PhysicsWorld2D::AddCollider(Collider2D& c) {
  if (std::find(impl_->colliders.begin(), impl_->colliders.end(), &c) != impl_->colliders.end()) return;
  c.order_ = impl_->nextOrder++;
  impl_->colliders.push_back(&c);
  AttachCollider(c);
}

void PhysicsWorld2D::RemoveCollider(Collider2D& c) {
  DetachCollider(c);
  auto& v = impl_->colliders;
  v.erase(std::remove(v.begin(), v.end(), &c), v.end());
}

void PhysicsWorld2D::AttachCollider(Collider2D& c) {
  DetachCollider(c);
  Rigidbody2D* rb = BodyFor(c);
  // An enabled rigidbody may not have been through AddBody yet. Until then the collider gets a
  // static body; AddBody sets attachmentsDirty, and Sync attaches it again.
  if (rb && !rb->body_) rb = nullptr;
  c.body_ = rb;
  if (!rb) {
    b2BodyDef def;  // static, at the origin: the fixture holds the placement
    c.ownBody_ = impl_->world.CreateBody(&def);
  }
  c.attached_ = true;
  RefreshFixture(c);
}

void PhysicsWorld2D::DetachCollider(Collider2D& c) {
  if (c.fixture_) {
    c.fixture_->GetBody()->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
    // Destroying the fixture reset the body's mass to the area of what is left.
    if (c.body_) ApplyMass(*c.body_);
  }
  if (c.ownBody_) {
    impl_->world.DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
  }
  c.body_ = nullptr;
  c.attached_ = false;
}

// Turns the collider's world box into the body's frame and rebuilds the fixture only when that
// result changed. With the body at (3,1) turned 90 degrees, a box centred at (3,2) gets local
// centre (1,0). On an own body at the origin, local and world placement are the same.
void PhysicsWorld2D::RefreshFixture(Collider2D& c) {
  b2Body* body = c.body_ ? c.body_->body_ : c.ownBody_;
  if (!body) return;
  Vec2 center, half;
  float angle;
  c.WorldBox(center, half, angle);
  const b2Transform& xf = body->GetTransform();
  Vec2 localCenter = FromB2(b2MulT(xf, ToB2(center)));
  float localAngle = angle - xf.q.GetAngle();
  // Written as a negated comparison so that a NaN half size counts as degenerate too. Such a
  // collider stays attached without a fixture and gets one once its size is usable.
  const bool degenerate = !(half.x >= kMinHalfSize && half.y >= kMinHalfSize) || !Finite(center);
  if (c.fixture_) {
    // Written-back transforms come out a rounding away from the body: only
    // a real change builds the fixture again.
    constexpr float kEps = 1e-5f;
    // The stored values are those the fixture was built from and are not updated on a match, so
    // small drifts add up against them until they pass kEps and force a rebuild.
    bool same = !degenerate && glm::all(glm::lessThan(glm::abs(localCenter - c.localCenter_), Vec2{kEps})) &&
                glm::all(glm::lessThan(glm::abs(half - c.localHalf_), Vec2{kEps})) &&
                std::fabs(localAngle - c.localAngle_) < kEps;
    if (same) {
      if (c.fixture_->IsSensor() != c.isTrigger) c.fixture_->SetSensor(c.isTrigger);
      return;
    }
    body->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
  }
  c.localCenter_ = localCenter;
  c.localHalf_ = half;
  c.localAngle_ = localAngle;
  if (!degenerate) {
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y, ToB2(localCenter), localAngle);
    b2FixtureDef def;
    def.shape = &box;
    // Makes the raw mass equal the area, which gives ApplyMass a positive mass to scale from.
    def.density = 1.0f;
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = body->CreateFixture(&def);
  }
  // Needed in the degenerate case as well, since destroying the old fixture also changed the mass.
  if (c.body_) ApplyMass(*c.body_);
}

void PhysicsWorld2D::Sync() {
  Impl& m = *impl_;
  // Bodies must be placed before the colliders are refreshed: RefreshFixture measures against the
  // body's transform, and a stale one would make each carried collider look shifted and rebuild
  // its fixture.
  for (Rigidbody2D* rb : m.bodies) {
    b2Body* body = rb->body_;
    if (body->GetType() != ToB2(rb->bodyType)) {
      body->SetType(ToB2(rb->bodyType));
      ApplyMass(*rb);
    }
    if (body->GetGravityScale() != rb->gravityScale) body->SetGravityScale(rb->gravityScale);
    if (body->GetLinearDamping() != rb->drag) body->SetLinearDamping(rb->drag);
    if (body->GetType() == b2_dynamicBody && body->GetMass() != (rb->mass > 0 ? rb->mass : 1.0f)) ApplyMass(*rb);
    const Transform& t = rb->transform();
    const uint64_t version = t.Version();
    // A different version means something other than PhysicsStep moved the transform, so the body
    // is teleported there. SetTransform does not wake a sleeping body, hence the SetAwake.
    if (version != rb->writtenVersion_) {
      Vec3 p = t.Position();
      body->SetTransform(b2Vec2(p.x, p.y), AngleOf(t));
      body->SetAwake(true);
      rb->writtenVersion_ = version;
    }
  }
  if (m.attachmentsDirty) {
    m.attachmentsDirty = false;
    for (Collider2D* c : m.colliders) {
      Rigidbody2D* want = BodyFor(*c);
      if (want && !want->body_) want = nullptr;
      // Attaching again destroys and rebuilds the fixture, so colliders already on the right body
      // are left alone.
      if (!c->attached_ || want != c->body_) AttachCollider(*c);
    }
  }
  for (Collider2D* c : m.colliders) RefreshFixture(*c);
}

void PhysicsWorld2D::PhysicsStep() {
  Sync();
  impl_->world.Step(Time::FixedDeltaTime(), kVelocityIterations, kPositionIterations);
  for (Rigidbody2D* rb : impl_->bodies) {
    b2Body* body = rb->body_;
    if (body->GetType() == b2_staticBody) continue;
    Transform& t = rb->transform();
    Vec3 p = t.Position();
    b2Vec2 q = body->GetPosition();
    float angle = body->GetAngle();
    bool moved = p.x != q.x || p.y != q.y;
    bool turned = std::fabs(AngleOf(t) - angle) > 1e-6f;
    if (!moved && !turned) continue;
    // Box2D knows nothing of z, so the transform keeps its own.
    if (moved) t.SetPosition(Vec3{q.x, q.y, p.z});
    if (turned) t.SetRotation(math::AngleAxis(angle * math::kRad2Deg, Vec3{0, 0, 1}));
    // Without this the next Sync would take the write-back for an outside move, and would teleport
    // and wake the body.
    rb->writtenVersion_ = t.Version();
  }
}

// ------------------------------------------------------------------ casts

namespace {

struct Closest {
  RaycastHit2D hit;
  uint64_t order = 0;
  void Offer(Collider2D* c, uint64_t o, Vec2 point, Vec2 normal, float distance, float length) {
    // The nearest hit wins whatever order Box2D reports fixtures in; equal distances go to the
    // lower order. Of two hits at distance 4 with orders 7 and 3, the one with 3 stays.
    if (hit.collider && (distance > hit.distance || (distance == hit.distance && o > order))) return;
    hit.collider = c;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.fraction = length > 0 ? distance / length : 0;
    order = o;
  }
};

// How far casts from `origin` need to look to pass everything there is.
float Reach(const b2World& world, Vec2 origin) {
  bool any = false;
  b2AABB all;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      const b2AABB& a = f->GetAABB(0);
      if (!any) {
        all = a;
        any = true;
      } else {
        all.Combine(a);
      }
    }
  }
  if (!any) return 0;
  float reach = 0;
  for (Vec2 corner : {Vec2{all.lowerBound.x, all.lowerBound.y}, Vec2{all.upperBound.x, all.lowerBound.y},
                      Vec2{all.lowerBound.x, all.upperBound.y}, Vec2{all.upperBound.x, all.upperBound.y}}) {
    reach = std::max(reach, glm::length(corner - origin));
  }
  return reach + 1.0f;
}

template <class F>
struct QueryAll : b2QueryCallback {
  explicit QueryAll(F f_) : f(f_) {}
  bool ReportFixture(b2Fixture* fixture) override {
    f(fixture);
    // True keeps the query going; stopping early could miss a better candidate.
    return true;
  }
  F f;
};

}  // namespace

RaycastHit2D PhysicsWorld2D::Raycast2D(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  float dl = glm::length(direction);
  if (!Finite(origin) || !std::isfinite(dl) || dl < 1e-12f) return {};
  Sync();
  Vec2 dir = direction / dl;
  // An infinite, NaN or negative distance means no limit. Box2D needs a finite end point, so Reach
  // supplies one.
  float length = (std::isfinite(distance) && distance >= 0) ? distance : Reach(impl_->world, origin);
  Closest closest;

  // Box2D's rays pass out of a shape they start in; the game's casts hit it.
  b2AABB at;
  at.lowerBound = ToB2(origin - Vec2{1e-4f});
  at.upperBound = ToB2(origin + Vec2{1e-4f});
  auto inside = [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    // The query only compares bounding boxes, so TestPoint has to confirm that the origin is
    // really inside.
    if (c && MaskContains(mask, c->Layer()) && f->TestPoint(ToB2(origin))) {
      closest.Offer(c, c->order_, origin, -dir, 0, length);
    }
  };
  QueryAll<decltype(inside)> q(inside);
  impl_->world.QueryAABB(&q, at);
  // A hit at distance 0 cannot be beaten, and Box2D does not accept a ray of zero length.
  if (closest.hit.collider || !(length > 0)) return closest.hit;

  struct RayCallback : b2RayCastCallback {
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* c = ColliderOf(f);
      if (!c || !MaskContains(mask, c->Layer())) return -1;  // look past it
      closest->Offer(c, c->order_, FromB2(point), FromB2(normal), fraction * length, length);
      // Returning the fraction clips the ray here, so fixtures further on are skipped. On a ray of
      // length 10, a fraction of 0.25 is a hit at 2.5.
      return fraction;
    }
    LayerMask mask;
    float length;
    Closest* closest;
  } cb;
  cb.mask = mask;
  cb.length = length;
  cb.closest = &closest;
  impl_->world.RayCast(&cb, ToB2(origin), ToB2(origin + dir * length));
  return closest.hit;
}

RaycastHit2D PhysicsWorld2D::BoxCast2D(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                       LayerMask mask) {
  if (!Finite(center) || !Finite(size) || !std::isfinite(angle)) return {};
  Sync();
  float dl = Finite(direction) ? glm::length(direction) : 0;
  Vec2 dir = dl > 1e-12f ? direction / dl : Vec2{0, 0};
  float length = (std::isfinite(distance) && distance >= 0) ? distance : Reach(impl_->world, center);
  if (dl <= 1e-12f) length = 0;  // nowhere to go: an overlap test

  // Negative sizes count as positive, and a zero size becomes a tiny box, because a polygon needs
  // some area.
  Vec2 half = glm::max(glm::abs(size) * 0.5f, Vec2{kMinHalfSize});
  b2PolygonShape box;
  box.SetAsBox(half.x, half.y);
  b2Transform boxXf(ToB2(center), b2Rot(angle * math::kDeg2Rad));
  b2AABB start, end;
  box.ComputeAABB(&start, boxXf, 0);
  b2Transform endXf(ToB2(center + dir * length), boxXf.q);
  box.ComputeAABB(&end, endXf, 0);
  b2AABB swept;
  // The box does not turn on the way, so the bounds of both ends together cover the whole path. A
  // unit box cast 3 along x from the origin spans about -0.5 to 3.5 in x.
  swept.Combine(start, end);
  swept.lowerBound -= b2Vec2(b2_linearSlop, b2_linearSlop);
  swept.upperBound += b2Vec2(b2_linearSlop, b2_linearSlop);

  Closest closest;
  auto test = [&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (!c || !MaskContains(mask, c->Layer())) return;
    // Geometry only: Box2D's polygon skin would make near misses hits.
    b2DistanceProxy fixtureProxy, boxProxy;
    fixtureProxy.Set(f->GetShape(), 0);
    // Only a polygon's radius is skin; a circle's is its actual size and has to stay.
    if (f->GetShape()->GetType() == b2Shape::e_polygon) fixtureProxy.m_radius = 0;
    boxProxy.Set(&box, 0);
    boxProxy.m_radius = 0;
    const b2Transform& fixtureXf = f->GetBody()->GetTransform();

    // b2ShapeCast answers no for shapes that already overlap: those hit at 0.
    b2DistanceInput din;
    din.proxyA = fixtureProxy;
    din.proxyB = boxProxy;
    din.transformA = fixtureXf;
    din.transformB = boxXf;
    din.useRadii = true;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess, so it must be marked empty before a fresh
    // query.
    cache.count = 0;
    b2DistanceOutput dout;
    b2Distance(&dout, &cache, &din);
    if (dout.distance < 1e-4f) {
      // No surface was crossed, so the normal simply faces back along the cast; it is zero when
      // there is no direction.
      closest.Offer(c, c->order_, FromB2(dout.pointA), -dir, 0, length);
      return;
    }
    if (!(length > 0)) return;
    b2ShapeCastInput in;
    in.proxyA = fixtureProxy;
    in.proxyB = boxProxy;
    in.transformA = fixtureXf;
    in.transformB = boxXf;
    in.translationB = ToB2(dir * length);
    b2ShapeCastOutput out;
    if (b2ShapeCast(&out, &in)) {
      // b2ShapeCast stops within its tolerance of contact; close the rest of
      // the gap: moving by the gap along the cast can never pass through.
      float t = out.lambda * length;
      // Head on, one pass closes the gap: at t = 1.995 with 0.005 left, t becomes 2. On a slanted
      // approach each pass closes only part of it, hence up to four. The result is capped at the
      // cast length.
      for (int i = 0; i < 4; ++i) {
        din.transformB = b2Transform(ToB2(center + dir * t), boxXf.q);
        cache.count = 0;
        b2Distance(&dout, &cache, &din);
        if (dout.distance < 1e-5f) break;
        t = std::min(t + dout.distance, length);
      }
      closest.Offer(c, c->order_, FromB2(out.point), FromB2(out.normal), t, length);
    }
  };
  QueryAll<decltype(test)> q(test);
  impl_->world.QueryAABB(&q, swept);
  return closest.hit;
}

// ------------------------------------------------------------------ statics

PhysicsWorld2D& Physics2D::Current() { return World::Current().GetSystem<PhysicsWorld2D>(); }

// Asks whichever world is current at the time of the call. A miss comes back as a hit whose
// collider is null.
RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
  return Current().Raycast2D(origin, direction, distance, mask);
}

RaycastHit2D Physics2D::BoxCast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                LayerMask mask) {
  return Current().BoxCast2D(center, size, angle, direction, distance, mask);
}

}  // namespace engine
