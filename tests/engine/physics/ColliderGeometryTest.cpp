// What the navigation builder reads from colliders: world bounds, surface
// triangles facing outwards, and whether a collider stays put.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MovingBody.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

using namespace engine;

namespace {

// Adds nothing to MovingBody: deriving from it is what has to make a collider count as movable.
class Agent : public MovingBody {};

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
};

// The seed vertex takes index 0, so a collider that numbers from its own first vertex gives wrong
// indices that the checks can notice.
Mesh MeshOf(const Collider& c) {
  Mesh m;
  m.vertices.push_back(Vec3{99, 99, 99});  // indices must count from the whole list
  c.AppendWorldTriangles(m.vertices, m.indices);
  return m;
}

// Every triangle faces away from `inside` and every vertex lies on the solid's
// surface (its distance from the core is what `surface` says it should be).
template <class Surface>
void ExpectClosedOutwardSurface(const Mesh& m, Vec3 inside, Surface surface) {
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_GE(m.indices[i], 1);
    Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
    // The length is twice the triangle's area and the direction follows the corner order, so
    // swapping two corners flips it.
    Vec3 n = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(n), 1e-6f) << "triangle " << i / 3 << " has no area";
    // Comparing with the triangle's centroid works because the solids are convex: an inner point
    // lies behind each face.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0.0f) << "triangle " << i / 3 << " faces inwards";
  }
  // Starts at 1 to leave out the seed vertex from MeshOf, which lies on no surface.
  for (std::size_t v = 1; v < m.vertices.size(); ++v) EXPECT_TRUE(surface(m.vertices[v])) << "vertex " << v;
}

class ColliderGeometryTest : public ::testing::Test {
 protected:
  World world{WorldOptions{0.02}};
};

TEST_F(ColliderGeometryTest, TurnedScaledBoxGivesTwelveOutwardTrianglesAndTightBounds) {
  SceneObject& o = world.CreateObject("Wall");
  o.transform().SetPosition(Vec3{1, 2, 3});
  o.transform().SetEulerAngles(Vec3{0, 90, 0});
  o.transform().SetLocalScale(Vec3{-2, 1, 1});  // mirrored: the size stays positive
  auto& box = o.AddComponent<BoxCollider>();
  box.size = Vec3{1, 2, 4};
  // The offset lies along the turning axis, so the turn leaves it alone and the centre is (1, 3,
  // 3).
  box.center = Vec3{0, 1, 0};

  Bounds b = box.WorldBounds();
  // x (2 after the scale) turns onto z, z (4) onto x.
  EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.center.y, 3.0f, 1e-5f);
  EXPECT_NEAR(b.center.z, 3.0f, 1e-5f);
  EXPECT_NEAR(b.Size().x, 4.0f, 1e-5f);
  EXPECT_NEAR(b.Size().y, 2.0f, 1e-5f);
  EXPECT_NEAR(b.Size().z, 2.0f, 1e-5f);

  Mesh m = MeshOf(box);
  // Six faces of two triangles make 36 indices; the faces share eight corners, and the seed vertex
  // is the ninth.
  EXPECT_EQ(m.indices.size(), 36u);
  EXPECT_EQ(m.vertices.size(), 9u);
  ExpectClosedOutwardSurface(m, b.center, [&](Vec3 p) {
    // Zero on all three axes means a corner: (3, 4, 4) is (2, 1, 1) from the centre, equal to the
    // extents.
    Vec3 d = glm::abs(p - b.center) - b.extents;
    return std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f && std::fabs(d.z) < 1e-4f;  // corners
  });
}

TEST_F(ColliderGeometryTest, SpheresAndCapsulesGiveCoarseOutwardMeshes) {
  SceneObject& s = world.CreateObject("Ball");
  s.transform().SetPosition(Vec3{0, 1, 0});
  auto& sphere = s.AddComponent<SphereCollider>();
  sphere.radius = 0.5f;
  Bounds sb = sphere.WorldBounds();
  EXPECT_EQ(sb.Size(), Vec3(1.0f));
  ExpectClosedOutwardSurface(MeshOf(sphere), Vec3{0, 1, 0},
                             [](Vec3 p) { return std::fabs(glm::length(p - Vec3{0, 1, 0}) - 0.5f) < 1e-4f; });

  SceneObject& c = world.CreateObject("Pipe");
  c.transform().SetPosition(Vec3{5, 0, 0});
  auto& capsule = c.AddComponent<CapsuleCollider>();
  capsule.direction = 2;
  // The height includes both round ends: 3 - 2 * 0.25 leaves a straight core from z = -1.25 to
  // 1.25.
  capsule.height = 3;
  capsule.radius = 0.25f;
  Bounds cb = capsule.WorldBounds();
  EXPECT_NEAR(cb.Size().z, 3.0f, 1e-5f);
  EXPECT_NEAR(cb.Size().x, 0.5f, 1e-5f);
  ExpectClosedOutwardSurface(MeshOf(capsule), Vec3{5, 0, 0}, [](Vec3 p) {
    // Clamping gives the nearest point of the core; the tip at z = 1.5 clamps to 1.25, a radius
    // away.
    float z = std::clamp(p.z, -1.25f, 1.25f);
    return std::fabs(glm::length(p - Vec3{5, 0, z}) - 0.25f) < 1e-4f;
  });
}

TEST_F(ColliderGeometryTest, AColliderIsStaticUnlessSomethingMovesItOrAParent) {
  struct Case {
    const char* what;
    void (*add)(SceneObject& parent);
    bool isStatic;
  };
  // Presence counts, not being enabled: the switched-off body still makes the collider non-static.
  const Case cases[] = {
      {"nothing", [](SceneObject&) {}, true},
      {"a rigidbody", [](SceneObject& p) { p.AddComponent<Rigidbody>(); }, false},
      {"a disabled moving body", [](SceneObject& p) { p.AddComponent<Agent>().SetEnabled(false); }, false},
      {"a character controller", [](SceneObject& p) { p.AddComponent<CharacterController>(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& child = world.CreateObject("Child", &parent.transform());
    auto& box = child.AddComponent<BoxCollider>();
    // Added to the parent after the child's collider exists, so the answer can't be settled when
    // the collider is created.
    c.add(parent);
    EXPECT_EQ(box.IsStatic(), c.isStatic);
  }
}

}  // namespace
