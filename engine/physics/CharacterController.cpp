#include "engine/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/internal/PhysicsWorldImpl.hpp"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr float kMinMove = 1e-6f;

// What a sliding pass needs to know about the capsule.
struct Capsule {
  PhysicsWorld::Impl& physics;
  const Transform& self;
  float radius;
  float height;
  float skin;
  float cosSlope;  // cosine of the slope limit

  bool Walkable(Vec3 normal) const { return normal.y >= cosSlope - 1e-4f; }

  // Which side of the capsule a contact point lies on.
  uint32_t SideOf(Vec3 center, Vec3 point) const {
    float half = std::max(0.0f, height * 0.5f - radius);
    if (point.y < center.y - half - 1e-4f) return kCollidedBelow;
    if (point.y > center.y + half + 1e-4f) return kCollidedAbove;
    return kCollidedSides;
  }

  void Recover(Vec3& p) const {
    for (int i = 0; i < kRecoverIterations; ++i) {
      Vec3 push = physics.Penetration(radius, height, self, p);
      float depth = glm::length(push);
      if (depth < 1e-4f) return;
      p += push * ((depth + 1e-4f) / depth);
    }
  }

  // Moves `p` by `motion`, sliding along what it meets. Steep surfaces count
  // as upright walls when `steepAsWall`, so that a sideways move never
  // climbs them. Sets `ground` when it touched walkable ground below.
  void Slide(Vec3& p, Vec3 motion, bool steepAsWall, uint32_t& flags, bool& ground) const {
    Vec3 remaining = motion;
    Vec3 lastNormal{0, 0, 0};
    for (int i = 0; i < kSlideIterations; ++i) {
      float dist = glm::length(remaining);
      if (dist < kMinMove) return;
      Vec3 dir = remaining / dist;
      detail::SweepHit hit;
      if (!physics.SweepCapsule(radius, height, self, p, dir, dist + skin, hit)) {
        p += remaining;
        return;
      }
      // Stop `skin` short of the surface measured across it, not along the
      // move, or oblique moves would creep closer with every slide.
      float approach = std::max(-glm::dot(dir, hit.normal), 1e-3f);
      float travel = std::clamp(hit.distance - skin / approach, 0.0f, dist);
      p += dir * travel;
      uint32_t side = SideOf(p, hit.point);
      flags |= side;
      bool walkable = Walkable(hit.normal);
      if (side == kCollidedBelow && walkable) ground = true;
      Vec3 n = hit.normal;
      if (steepAsWall && !walkable) {
        n.y = 0;
        float l = glm::length(n);
        if (l < 1e-4f) return;  // a ceiling or floor met head on
        n /= l;
      }
      Vec3 rest = dir * (dist - travel);
      rest -= n * glm::dot(rest, n);
      // In a crease between two surfaces, run along it rather than back and
      // forth between them.
      if (i > 0 && glm::dot(rest, lastNormal) < 0) {
        Vec3 crease = glm::cross(lastNormal, n);
        float cl = glm::length(crease);
        if (cl < 1e-4f) return;
        crease /= cl;
        rest = crease * glm::dot(rest, crease);
      }
      lastNormal = n;
      remaining = rest;
    }
  }
};

}  // namespace

ColliderShape CharacterController::WorldShape() const {
  const Transform& t = transform();
  Vec3 scale = glm::abs(t.LossyScale());
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = t.TransformPoint(center);
  s.rotation = Quat{1, 0, 0, 0};  // always upright
  s.axis = 1;
  s.radius = std::fabs(radius) * std::max(scale.x, scale.z);
  s.height = std::max(std::fabs(height) * scale.y, s.radius * 2.0f);
  return s;
}

uint32_t CharacterController::Move(Vec3 motion) {
  flags_ = kCollidedNone;
  if (!IsActiveAndEnabled()) {
    Log::Warning("'" + name() + "': Move called on a character controller that is not active.");
    return flags_;
  }
  PhysicsWorld::Impl& physics = *world().GetSystem<PhysicsWorld>().impl_;
  physics.Sync();
  ColliderShape s = WorldShape();
  if (s.IsDegenerate()) return flags_;
  const float r = s.radius;
  Capsule capsule{physics,
                  transform(),
                  r,
                  s.height,
                  std::clamp(skinWidth, 1e-3f, r * 0.5f),
                  std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad)};

  const Vec3 start = s.center;
  Vec3 p = start;
  capsule.Recover(p);

  const Vec3 horizontal{motion.x, 0, motion.z};
  const float up = std::max(motion.y, 0.0f);
  const float down = std::max(-motion.y, 0.0f);
  const bool walking = glm::length(horizontal) > kMinMove;
  const float step = (grounded_ && walking) ? std::clamp(stepOffset, 0.0f, s.height) : 0.0f;
  bool ground = false;

  // 1. Up: the move's own rise, plus the step height while walking.
  float lifted = 0;
  if (up + step > 0) {
    detail::SweepHit hit;
    float want = up + step;
    float travel = want;
    if (physics.SweepCapsule(r, s.height, transform(), p, Vec3{0, 1, 0}, want + capsule.skin, hit)) {
      travel = std::clamp(hit.distance - capsule.skin, 0.0f, want);
      if (travel < up - kMinMove) flags_ |= kCollidedAbove;
    }
    p.y += travel;
    lifted = std::max(0.0f, travel - up);
  }

  // 2. Across, sliding along walls.
  if (walking) capsule.Slide(p, horizontal, true, flags_, ground);

  // 3. Down: the move's own fall and the step height back. The probe looks
  // one skin further so that standing still on a floor stays grounded.
  float drop = down + lifted;
  if (drop > 0) {
    detail::SweepHit hit;
    if (physics.SweepCapsule(r, s.height, transform(), p, Vec3{0, -1, 0}, drop + capsule.skin, hit)) {
      float travel = std::min(hit.distance - capsule.skin, drop);
      uint32_t side = capsule.SideOf(p + Vec3{0, -std::max(travel, 0.0f), 0}, hit.point);
      if (capsule.Walkable(hit.normal)) {
        // Keeps the skin gap too when something came closer than it.
        p.y -= std::max(travel, -capsule.skin);
        flags_ |= side;
        if (side == kCollidedBelow) ground = true;
      } else {
        // Steep ground: slide down along it.
        p.y -= std::max(travel, 0.0f);
        flags_ |= side;
        Vec3 rest{0, -(drop - std::max(travel, 0.0f)), 0};
        capsule.Slide(p, rest, false, flags_, ground);
      }
    } else {
      p.y -= drop;
    }
  }

  grounded_ = ground;
  Vec3 moved = p - start;
  float dt = Time::DeltaTime();
  velocity_ = dt > 0 ? moved / dt : Vec3{0, 0, 0};
  if (glm::length(moved) > 0) transform().SetPosition(transform().Position() + moved);
  return flags_;
}

bool CharacterController::SimpleMove(Vec3 speed) {
  float dt = Time::DeltaTime();
  if (grounded_) fallSpeed_ = 0;
  fallSpeed_ += kGravity * dt;
  Move(Vec3{speed.x * dt, fallSpeed_ * dt, speed.z * dt});
  if (grounded_) fallSpeed_ = 0;
  return grounded_;
}

}  // namespace engine
