/*
 * Turns a collider's fields and its object's transform into a world-space solid, then derives a
 * bounding box and a triangle mesh from that solid. The box, sphere and capsule versions of
 * WorldShape read the transform afresh on each call. WorldBounds and AppendWorldTriangles both
 * switch on the kind they get back, so a new kind needs a case in each. Enabling registers the
 * collider with the PhysicsWorld, which keeps its own copy of the solid between syncs, and
 * disabling takes it out again.
 */
#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MovingBody.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine {

namespace {

Vec3 AbsScale(const Transform& t) { return glm::abs(t.LossyScale()); }

// Rings of a capsule mesh around its segment: (offset along the axis, ring
// radius), top pole first. A sphere is a capsule of no length.
void AppendCapsuleMesh(const ColliderShape& s, float halfLength, std::vector<Vec3>& vertices,
                       std::vector<int>& indices) {
  constexpr int kSegments = 8;
  constexpr int kHemisphereRings = 3;
  constexpr float kPi = math::kPi;
  Vec3 axis = s.AxisDirection();
  // Two directions across the axis.
  Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  // The helper changes from y to x once the axis is within about 26 degrees of y. A helper
  // parallel to the axis would make this cross product zero, and a zero vector cannot be
  // normalized.
  Vec3 u = glm::normalize(glm::cross(axis, helper));
  Vec3 v = glm::cross(axis, u);

  struct Ring {
    float along, r;
  };
  std::vector<Ring> rings;
  for (int i = 1; i <= kHemisphereRings; ++i) {  // top hemisphere, pole excluded
    // The latitudes come out as 60, 30 and 0 degrees, so the last ring here is the equator. The
    // bottom loop goes on with 0, -30 and -60.
    float lat = kPi * 0.5f * (1.0f - static_cast<float>(i) / kHemisphereRings);
    rings.push_back({halfLength + s.radius * std::sin(lat), s.radius * std::cos(lat)});
  }
  for (int i = 0; i < kHemisphereRings; ++i) {  // bottom hemisphere
    float lat = -kPi * 0.5f * static_cast<float>(i) / kHemisphereRings;
    if (i == 0 && halfLength <= 0) continue;  // a sphere shares its equator
    rings.push_back({-halfLength + s.radius * std::sin(lat), s.radius * std::cos(lat)});
  }

  // Taken before anything is pushed: the caller's list may already hold other meshes, and indices
  // count from the start of the whole list.
  const int base = static_cast<int>(vertices.size());
  vertices.push_back(s.center + axis * (halfLength + s.radius));  // top pole
  for (const Ring& ring : rings) {
    for (int k = 0; k < kSegments; ++k) {
      float a = 2.0f * kPi * static_cast<float>(k) / kSegments;
      vertices.push_back(s.center + axis * ring.along + (u * std::cos(a) + v * std::sin(a)) * ring.r);
    }
  }
  vertices.push_back(s.center - axis * (halfLength + s.radius));  // bottom pole
  const int top = base;
  const int bottom = static_cast<int>(vertices.size()) - 1;
  // The 1 skips the top pole, and the remainder closes the ring: k = 8 gives the same vertex as k
  // = 0.
  auto ringVertex = [&](int ring, int k) { return base + 1 + ring * kSegments + (k % kSegments); };
  const int ringCount = static_cast<int>(rings.size());
  for (int k = 0; k < kSegments; ++k) {
    indices.insert(indices.end(), {top, ringVertex(0, k), ringVertex(0, k + 1)});
    // Neighbouring rings are joined by 8 quads of two triangles each. With its poles, a sphere (5
    // rings) gets 80 triangles and a capsule with a straight part (6 rings) gets 96.
    for (int r = 0; r + 1 < ringCount; ++r) {
      int a = ringVertex(r, k), b = ringVertex(r, k + 1), c = ringVertex(r + 1, k), d = ringVertex(r + 1, k + 1);
      indices.insert(indices.end(), {a, c, d, a, d, b});
    }
    indices.insert(indices.end(), {bottom, ringVertex(ringCount - 1, k + 1), ringVertex(ringCount - 1, k)});
  }
}

// The winding above depends on the handedness of (u, v, axis); rather than
// reason about it, turn every triangle to face away from the solid's core.
void FaceOutwards(const ColliderShape& s, const std::vector<Vec3>& vertices, std::vector<int>& indices,
                  std::size_t firstIndex) {
  // For a box or sphere both ends stay at the centre, so len2 and t below are 0. A capsule's
  // triangles are judged from the nearest point of its segment instead.
  Vec3 a0{s.center}, b0{s.center};
  if (s.kind == ColliderShape::Kind::Capsule) s.CapsuleSegment(a0, b0);
  for (std::size_t i = firstIndex; i + 2 < indices.size(); i += 3) {
    Vec3 p = vertices[indices[i]], q = vertices[indices[i + 1]], r = vertices[indices[i + 2]];
    Vec3 centroid = (p + q + r) / 3.0f;
    Vec3 ab = b0 - a0;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(centroid - a0, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 core = a0 + ab * t;
    // A normal that points back at the core means the triangle is wound the wrong way, and
    // swapping two corners reverses it. The test relies on the solids being convex.
    if (glm::dot(glm::cross(q - p, r - p), centroid - core) < 0) std::swap(indices[i + 1], indices[i + 2]);
  }
}

}  // namespace

Collider::~Collider() = default;

int Collider::Layer() const { return sceneObject().Layer(); }
const std::string& Collider::Tag() const { return sceneObject().Tag(); }
bool Collider::CompareTag(std::string_view tag) const { return sceneObject().CompareTag(tag); }

// Looks at the object itself and then at each parent up to the root. PhysicsWorld.cpp tests the
// same three types in IsMover for its cached answer, so a new kind of mover has to be added in
// both places.
bool Collider::IsStatic() const {
  for (const Transform* t = &transform(); t; t = t->Parent()) {
    for (const auto& c : t->sceneObject().Components()) {
      Component* p = c.get();
      if (dynamic_cast<CharacterController*>(p) || dynamic_cast<Rigidbody*>(p) || dynamic_cast<MovingBody*>(p)) {
        return false;
      }
    }
  }
  return true;
}

Bounds Collider::WorldBounds() const {
  ColliderShape s = WorldShape();
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      glm::mat3 r = glm::mat3_cast(s.rotation);
      Vec3 e{0, 0, 0};
      // The columns of r are the box's axes in world space, and their absolute parts add up to the
      // reach along each world axis. Half extents (2, 1, 1) turned 90 degrees about z give (1, 2,
      // 1).
      for (int axis = 0; axis < 3; ++axis) e += glm::abs(r[axis]) * s.halfExtents[axis];
      return Bounds(s.center, e * 2.0f);
    }
    case ColliderShape::Kind::Sphere:
      return Bounds(s.center, Vec3{s.radius * 2.0f});
    case ColliderShape::Kind::Capsule: {
      Vec3 a, b;
      s.CapsuleSegment(a, b);
      Bounds out;
      out.SetMinMax(glm::min(a, b) - Vec3{s.radius}, glm::max(a, b) + Vec3{s.radius});
      return out;
    }
  }
  return Bounds(s.center, Vec3{0});
}

void Collider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  ColliderShape s = WorldShape();
  const std::size_t firstIndex = indices.size();
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const int base = static_cast<int>(vertices.size());
      for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side on x, y and z, so corner 5 is (+, -, +). The face
        // table relies on this numbering: 0, 2, 6, 4 are the corners with bit 0 clear, the -x
        // face.
        Vec3 corner{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
        vertices.push_back(s.center + math::Rotate(s.rotation, corner * s.halfExtents));
      }
      // Two triangles per face; FaceOutwards settles the winding.
      static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
      for (const auto& f : kFaces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
      }
      break;
    }
    case ColliderShape::Kind::Sphere:
      AppendCapsuleMesh(s, 0.0f, vertices, indices);
      break;
    case ColliderShape::Kind::Capsule:
      // Half the straight part: height 2 and radius 0.5 give 0.5. At 0 the mesh is the same as a
      // sphere's.
      AppendCapsuleMesh(s, std::max(0.0f, s.height * 0.5f - s.radius), vertices, indices);
      break;
  }
  FaceOutwards(s, vertices, indices, firstIndex);
}

void Collider::OnEnable() { world().GetSystem<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
  // Remove also drops the collider's trigger pairs, and it returns at once when the collider has
  // no body.
  if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->Remove(*this);
}

// ------------------------------------------------------------------ shapes

ColliderShape BoxCollider::WorldShape() const {
  const Transform& t = transform();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = t.TransformPoint(center);
  s.rotation = t.Rotation();
  // The outer abs covers a negative size, as AbsScale covers a negative scale. Size 2 at scale -3
  // gives a half extent of 3.
  s.halfExtents = glm::abs(size * AbsScale(t)) * 0.5f;
  return s;
}

ColliderShape SphereCollider::WorldShape() const {
  const Transform& t = transform();
  Vec3 scale = AbsScale(t);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = t.TransformPoint(center);
  s.rotation = t.Rotation();
  // A sphere stays round under uneven scale by taking the largest: radius 0.5 at scale (1, 2, 3)
  // becomes 1.5.
  s.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
  return s;
}

ColliderShape CapsuleCollider::WorldShape() const {
  const Transform& t = transform();
  Vec3 scale = AbsScale(t);
  int axis = std::clamp(direction, 0, 2);
  // The two axes across the capsule, wrapping past z: for axis 1 they are z and x.
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = t.TransformPoint(center);
  s.rotation = t.Rotation();
  s.axis = axis;
  s.radius = std::fabs(radius) * across;
  // Keeps the height from falling below the two end caps. Radius 0.5 and height 2 along y at scale
  // (3, 1, 1) give radius 1.5 and height 3, which is a sphere.
  s.height = std::max(std::fabs(height) * scale[axis], s.radius * 2.0f);
  return s;
}

// ------------------------------------------------------------------ hits

Transform& RaycastHit::transform() const {
  if (!collider) throw MissingReference("The hit has no collider.");
  return collider->transform();
}

}  // namespace engine
