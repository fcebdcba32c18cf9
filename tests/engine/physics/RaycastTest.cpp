// Rays, line casts and sphere overlaps against colliders on layers: masks,
// triggers, lengths, and colliders that move, shrink or switch off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SphereCollider.hpp"

using namespace engine;

namespace {

constexpr float kEps = 1e-3f;

class RaycastTest : public ::testing::Test {
 protected:
  // Along +x from the origin at height 1: an ignore-raycast trigger at x=2,
  // a default-layer trigger at x=3 and a wall on layer 8 at x=5. A floor
  // lies under it all with its top at y=0.
  void SetUp() override {
    ignored = &Box("Ignored", {2, 1, 0}, {0.5f, 4, 20}, kIgnoreRaycastLayer, true);
    trigger = &Box("Trigger", {3, 1, 0}, {0.5f, 4, 20}, 0, true);
    wall = &Box("Wall", {5, 1, 0}, {1, 4, 20}, 8, false);
    floor = &Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 9, false);
  }

  BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size, int layer, bool isTrigger) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.SetLayer(layer);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = isTrigger;
    return box;
  }

  World world{WorldOptions{1.0 / 60}};
  PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
  BoxCollider* ignored = nullptr;
  BoxCollider* trigger = nullptr;
  BoxCollider* wall = nullptr;
  BoxCollider* floor = nullptr;
};

TEST_F(RaycastTest, MasksAndLengthsChooseTheFirstHit) {
  struct Case {
    const char* what;
    float maxDistance;
    LayerMask mask;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {"default mask passes the ignore-raycast layer, stops at a trigger", kInfiniteDistance,
       kDefaultRaycastLayers, "Trigger", 2.75f},
      {"all layers stop at the ignore-raycast trigger", kInfiniteDistance, kAllLayers, "Ignored", 1.75f},
      {"a mask leaving out layers 0 and 2 reaches the wall", kInfiniteDistance, ~(LayerToMask(0) | LayerToMask(2)),
       "Wall", 4.5f},
      {"only the wall's layer", 100.0f, LayerToMask(8), "Wall", 4.5f},
      {"too short to reach the trigger", 2.7f, kDefaultRaycastLayers, nullptr, 0},
      {"just long enough", 2.76f, kDefaultRaycastLayers, "Trigger", 2.75f},
      {"no layers", kInfiniteDistance, kNoLayers, nullptr, 0},
      {"the floor's layer only: nothing ahead", kInfiniteDistance, LayerToMask(9), nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool found = physics.Raycast(Vec3{0, 1, 0}, Vec3{1, 0, 0}, hit, c.maxDistance, c.mask);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, kEps);
    EXPECT_NEAR(hit.point.x, c.distance, kEps);
    EXPECT_NEAR(hit.normal.x, -1.0f, kEps);
    EXPECT_EQ(&hit.transform(), &hit.collider->transform());
  }
}

TEST_F(RaycastTest, HitReportsPointNormalAndDistanceOnTurnedAndScaledSolids) {
  // The wall turned 30° about y: the ray along +x meets its face obliquely.
  wall->transform().SetEulerAngles(Vec3{0, 30, 0});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3{0, 1, 0}, Vec3{1, 0, 0}, hit, kInfiniteDistance, LayerToMask(8)));
  Vec3 faceNormal = math::Rotate(math::Euler(0, 30, 0), Vec3{-1, 0, 0});
  EXPECT_NEAR(glm::dot(hit.normal, faceNormal), 1.0f, kEps);
  // The point lies on the face: half the thickness from the centre plane.
  EXPECT_NEAR(glm::dot(hit.point - Vec3{5, 1, 0}, faceNormal), 0.5f, kEps);
  EXPECT_NEAR(hit.distance, glm::length(hit.point - Vec3{0, 1, 0}), kEps);

  // Straight down onto the floor; an unnormalised direction is fine.
  ASSERT_TRUE(physics.Raycast(Vec3{1, 3, 1}, Vec3{0, -7, 0}, hit, 10.0f, LayerToMask(9)));
  EXPECT_NEAR(hit.distance, 3.0f, kEps);
  EXPECT_NEAR(hit.normal.y, 1.0f, kEps);

  // A negative scale mirrors the box but keeps its size.
  wall->transform().SetEulerAngles(Vec3{0, 0, 0});
  wall->transform().SetLocalScale(Vec3{-2, 1, 1});
  ASSERT_TRUE(physics.Raycast(Vec3{0, 1, 0}, Vec3{1, 0, 0}, hit, kInfiniteDistance, LayerToMask(8)));
  EXPECT_NEAR(hit.distance, 4.0f, kEps);
}

TEST_F(RaycastTest, SpheresAndCapsulesAreHitOnTheirSurface) {
  SceneObject& s = world.CreateObject("Sphere");
  s.transform().SetPosition(Vec3{0, 1, -5});
  s.transform().SetLocalScale(Vec3{1, 3, 1});  // the largest axis scales the radius
  s.AddComponent<SphereCollider>().radius = 0.5f;
  SceneObject& c = world.CreateObject("Capsule");
  c.transform().SetPosition(Vec3{0, 1, 5});
  auto& capsule = c.AddComponent<CapsuleCollider>();
  capsule.direction = 0;  // lying along x, 4 long
  capsule.height = 4;
  capsule.radius = 0.5f;

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3{0, 1, 0}, Vec3{0, 0, -1}, hit));
  EXPECT_EQ(hit.collider->name(), "Sphere");
  EXPECT_NEAR(hit.distance, 3.5f, kEps);
  EXPECT_NEAR(hit.normal.z, 1.0f, kEps);

  // Along the capsule's axis from its end: the hemisphere's tip.
  ASSERT_TRUE(physics.Raycast(Vec3{-10, 1, 5}, Vec3{1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "Capsule");
  EXPECT_NEAR(hit.distance, 8.0f, kEps);
  // Across its middle.
  ASSERT_TRUE(physics.Raycast(Vec3{1.2f, 1, 0}, Vec3{0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, kEps);
}

TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
  // From the middle of the wall: nothing beyond it.
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast(Vec3{5, 1, 0}, Vec3{1, 0, 0}, hit, kInfiniteDistance, LayerToMask(8)));
  // From inside a sphere, the wall behind it still counts.
  SceneObject& s = world.CreateObject("Sphere");
  s.transform().SetPosition(Vec3{4, 1, 0});
  s.SetLayer(8);
  s.AddComponent<SphereCollider>().radius = 0.3f;
  ASSERT_TRUE(physics.Raycast(Vec3{4, 1, 0}, Vec3{1, 0, 0}, hit, kInfiniteDistance, LayerToMask(8)));
  EXPECT_EQ(hit.collider, wall);
  // RaycastAll leaves it out as well.
  auto all = physics.RaycastAll(Vec3{4, 1, 0}, Vec3{1, 0, 0}, kInfiniteDistance, LayerToMask(8));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].collider, wall);
}

TEST_F(RaycastTest, TheNearestHitWinsOverOneWhoseBoxComesFirst) {
  // A diagonal slab whose bounding box begins at the ray's origin but which
  // the ray meets only at x ≈ 4.86, and a small box met earlier, at 3.25.
  SceneObject& slab = world.CreateObject("Slab");
  slab.transform().SetPosition(Vec3{5, 1, 0});
  slab.transform().SetEulerAngles(Vec3{0, 45, 0});
  slab.SetLayer(10);
  slab.AddComponent<BoxCollider>().size = Vec3{0.2f, 1, 14};
  SceneObject& post = world.CreateObject("Post");
  post.transform().SetPosition(Vec3{3.5f, 1, 0});
  post.SetLayer(10);
  post.AddComponent<BoxCollider>().size = Vec3{0.5f, 1, 0.5f};
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3{0, 1, 0}, Vec3{1, 0, 0}, hit, kInfiniteDistance, LayerToMask(10)));
  EXPECT_EQ(hit.collider->name(), "Post");
  EXPECT_NEAR(hit.distance, 3.25f, kEps);
  post.SetActive(false);
  ASSERT_TRUE(physics.Raycast(Vec3{0, 1, 0}, Vec3{1, 0, 0}, hit, kInfiniteDistance, LayerToMask(10)));
  EXPECT_EQ(hit.collider->name(), "Slab");
  EXPECT_NEAR(hit.distance, 5.0f - 0.1f * std::sqrt(2.0f), kEps);
}

TEST_F(RaycastTest, RaysThatAreNoRaysMissEverything) {
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast(Vec3{0, 1, 0}, Vec3{0, 0, 0}, hit));
  EXPECT_FALSE(physics.Raycast(Vec3{0, 1, 0}, Vec3{1, 0, 0}, hit, -1.0f));
  EXPECT_FALSE(physics.Raycast(Vec3{0, 1, 0}, Vec3{1, 0, 0}, hit, std::nanf("")));
  EXPECT_FALSE(physics.Raycast(Vec3{std::nanf(""), 1, 0}, Vec3{1, 0, 0}, hit));
  // A line of no length from outside everything.
  EXPECT_FALSE(physics.Linecast(Vec3{0, 1, 0}, Vec3{0, 1, 0}, hit));
}

TEST_F(RaycastTest, QueriesSeeCollidersAsTheyAreNow) {
  RaycastHit hit;
  const Vec3 origin{0, 1, 0}, east{1, 0, 0};
  const LayerMask wallOnly = LayerToMask(8);

  wall->transform().SetPosition(Vec3{8, 1, 0});  // moved, no frame in between
  ASSERT_TRUE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));
  EXPECT_NEAR(hit.distance, 7.5f, kEps);

  // Shape fields count from the next physics step, or when asked.
  wall->size = Vec3{3, 4, 20};
  world.RunFrames(2);  // the first physics step falls in the second frame
  ASSERT_TRUE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));
  EXPECT_NEAR(hit.distance, 6.5f, kEps);

  wall->center = Vec3{-1, 0, 0};
  physics.SyncColliders();
  ASSERT_TRUE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));
  EXPECT_NEAR(hit.distance, 5.5f, kEps);

  // Moving the parent moves the child's collider.
  SceneObject& parent = world.CreateObject("Parent");
  wall->transform().SetParent(&parent.transform());
  parent.transform().SetPosition(Vec3{2, 0, 0});
  ASSERT_TRUE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));
  EXPECT_NEAR(hit.distance, 7.5f, kEps);

  wall->sceneObject().SetLayer(0);  // layer changes are seen at once
  EXPECT_FALSE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));
  wall->sceneObject().SetLayer(8);

  wall->SetEnabled(false);
  EXPECT_FALSE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));
  wall->SetEnabled(true);
  EXPECT_TRUE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));

  parent.SetActive(false);
  EXPECT_FALSE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));
  parent.SetActive(true);
  EXPECT_TRUE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));

  // Scaled to nothing (a noise wave at rest), it is not there.
  wall->transform().SetLocalScale(Vec3{0, 0, 0});
  EXPECT_FALSE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));

  world.Destroy(parent);
  world.Step();
  EXPECT_FALSE(physics.Raycast(origin, east, hit, kInfiniteDistance, wallOnly));
}

TEST_F(RaycastTest, RaycastAllAndLinecast) {
  auto all = physics.RaycastAll(Vec3{0, 1, 0}, Vec3{1, 0, 0}, kInfiniteDistance, kAllLayers);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, ignored);
  EXPECT_EQ(all[1].collider, trigger);
  EXPECT_EQ(all[2].collider, wall);
  EXPECT_TRUE(physics.RaycastAll(Vec3{0, 1, 0}, Vec3{1, 0, 0}, 1.0f).empty());

  RaycastHit hit;
  EXPECT_FALSE(physics.Linecast(Vec3{0, 1, 0}, Vec3{2.7f, 1, 0}, hit));
  ASSERT_TRUE(physics.Linecast(Vec3{0, 1, 0}, Vec3{2.8f, 1, 0}, hit));
  EXPECT_EQ(hit.collider, trigger);
  // Backwards along the same line: the first face met from that side.
  ASSERT_TRUE(physics.Linecast(Vec3{4, 1, 0}, Vec3{0, 1, 0}, hit));
  EXPECT_EQ(hit.collider, trigger);
  EXPECT_NEAR(hit.distance, 0.75f, kEps);
  EXPECT_NEAR(hit.normal.x, 1.0f, kEps);
}

TEST_F(RaycastTest, OverlapSphereFindsTouchedCollidersInEnablingOrder) {
  auto found = physics.OverlapSphere(Vec3{2.5f, 1, 0}, 0.5f);
  ASSERT_EQ(found.size(), 2u);  // the two triggers; the floor is 1 below
  EXPECT_EQ(found[0], ignored);
  EXPECT_EQ(found[1], trigger);
  EXPECT_TRUE(physics.OverlapSphere(Vec3{2.5f, 1, 0}, 0.5f, LayerToMask(8)).empty());
  // Wholly inside the wall still overlaps it.
  found = physics.OverlapSphere(Vec3{5, 1, 0}, 0.1f, LayerToMask(8));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], wall);
  EXPECT_TRUE(physics.OverlapSphere(Vec3{0, 1, 0}, -1.0f).empty());
}

TEST_F(RaycastTest, StaticFormsUseTheCurrentWorld) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3{0, 1, 0}, Vec3{1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, trigger);
  EXPECT_TRUE(Physics::Linecast(Vec3{0, 1, 0}, Vec3{0, -1, 0}));
  EXPECT_EQ(&Physics::Current(), &physics);
}

}  // namespace
