// A surface building its mesh from the colliders under it.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/navigation/NavMeshData.hpp"
#include "engine/navigation/NavMeshSurface.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace {

using namespace engine;

// A corridor of six cells along +x (x in [0, 6], z in [0, 1]) made of box
// colliders under the surface's object: one floor slab scaled to length,
// the long walls, and the end walls turned a quarter.
class SurfaceWorld : public ::testing::Test {
 protected:
  World world{WorldOptions{1.0 / 60}};
  // Set in SetUp and owned by the world, so both pointers hold only until the root is destroyed.
  SceneObject* root = nullptr;
  NavMeshSurface* surface = nullptr;

  // The root comes first because Box hangs each piece under it by default. No mesh is built here:
  // a test sets its layers and extra walls, then calls BuildNavMesh itself.
  void SetUp() override {
    root = &world.CreateObject("maze");
    surface = &root->AddComponent<NavMeshSurface>();
    SceneObject& floor = Box("floor", {3.0f, -0.05f, 0.5f}, {1, 1, 1});
    // The unit box becomes 6 by 0.1 by 1 through scale alone, so the builder has to apply scale.
    // Centred at y = -0.05, its top lies at y = 0, the height the tests query.
    floor.transform().SetLocalScale({6.0f, 0.1f, 1.0f});
    Box("south", {3.0f, 0.5f, 0.0f}, {6.0f, 1.0f, 0.1f});
    Box("north", {3.0f, 0.5f, 1.0f}, {6.0f, 1.0f, 0.1f});
    // Unturned, this box would span x -0.5 to 0.5 along the corridor. The quarter turn makes it
    // 0.1 thick in x, with its inner face at x = 0.05.
    Box("west", {0.0f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.1f}).transform().SetEulerAngles({0, 90, 0});
    Box("east", {6.0f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.1f}).transform().SetEulerAngles({0, 90, 0});
  }

  // A null parent means the surface's own object, where the surface collects; another transform
  // keeps the box out of its reach.
  SceneObject& Box(const char* name, Vec3 at, Vec3 size, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent ? parent : &root->transform());
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }

  NavMeshPathStatus PathThrough() {
    NavMeshPath path;
    NavMesh::CalculatePath({0.5f, 0, 0.5f}, {5.5f, 0, 0.5f}, path);
    return path.status;
  }
};

TEST_F(SurfaceWorld, BuildsFromTheCollidersBelowIt) {
  surface->BuildNavMesh();
  ASSERT_NE(surface->navMeshData(), nullptr);
  NavMeshHit hit;
  for (float x : {0.5f, 3.0f, 5.5f}) EXPECT_TRUE(NavMesh::SamplePosition({x, 0, 0.5f}, hit, 0.1f)) << x;
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0.5f, 0, 0.5f}, {5.5f, 0, 0.5f}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The turned end walls stand where they should: the mesh stops a radius
  // short of them.
  EXPECT_TRUE(NavMesh::SamplePosition({0.0f, 0, 0.5f}, hit, 3.0f));
  // The search starts in the middle of the wall, so the nearest mesh point is the mesh's edge. The
  // tolerance accepts 0.12 to 0.28, clear of the wall's face at 0.05.
  EXPECT_NEAR(hit.position.x, 0.2f, 0.08f);
  EXPECT_TRUE(NavMesh::SamplePosition({6.0f, 0, 0.5f}, hit, 3.0f));
  EXPECT_NEAR(hit.position.x, 5.8f, 0.08f);
}

// A leaf across the corridor at x = 3 blocks it only when it is collected.
TEST_F(SurfaceWorld, CollectsOnlyEnabledStaticSolidsOnChosenLayers) {
  struct Case {
    const char* what;
    void (*prepare)(SceneObject& leaf, NavMeshSurface& surface);
    bool blocks;
  };
  const Case cases[] = {
      {"plain wall", [](SceneObject&, NavMeshSurface&) {}, true},
      {"trigger", [](SceneObject& l, NavMeshSurface&) { l.GetComponent<BoxCollider>()->isTrigger = true; }, false},
      {"layer left out",
       [](SceneObject& l, NavMeshSurface& s) {
         l.SetLayer(2);
         s.collectLayers = ~(1u << 2);
       },
       false},
      {"layer kept",
       [](SceneObject& l, NavMeshSurface& s) {
         l.SetLayer(5);
         // Shift binds tighter than or, so this is bits 5 and 0 (33): the leaf's layer and the one
         // the corridor's boxes are on.
         s.collectLayers = 1u << 5 | 1u;
       },
       true},
      {"moved by code", [](SceneObject& l, NavMeshSurface&) { l.AddComponent<Rigidbody>(); }, false},
      {"collider disabled",
       [](SceneObject& l, NavMeshSurface&) { l.GetComponent<BoxCollider>()->SetEnabled(false); }, false},
      {"object inactive", [](SceneObject& l, NavMeshSurface&) { l.SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& leaf = Box("leaf", {3.0f, 0.5f, 0.5f}, {0.1f, 1.0f, 1.0f});
    // The cases share one surface, so a mask set by an earlier case is undone before prepare runs.
    surface->collectLayers = kAllLayers;
    c.prepare(leaf, *surface);
    surface->BuildNavMesh();
    // The leaf fills x 2.95 to 3.05 over the full width, so once collected it splits the mesh and
    // leaves the goal out of reach.
    EXPECT_EQ(PathThrough(), c.blocks ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete);
    // The leaf must be gone before the next build, or a blocking case would also block those after
    // it.
    world.Destroy(leaf);
    world.Step();
  }
}

TEST_F(SurfaceWorld, IgnoresCollidersOutsideItsObject) {
  SceneObject& other = world.CreateObject("other");
  Box("leaf", {3.0f, 0.5f, 0.5f}, {0.1f, 1.0f, 1.0f}, &other.transform());
  surface->BuildNavMesh();
  EXPECT_EQ(PathThrough(), NavMeshPathStatus::PathComplete);
}

TEST_F(SurfaceWorld, NothingToCollectLeavesNoMesh) {
  // An empty mask leaves out even the floor, so there is nothing to walk on.
  surface->collectLayers = kNoLayers;
  surface->BuildNavMesh();
  EXPECT_EQ(surface->navMeshData(), nullptr);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({3.0f, 0, 0.5f}, hit, 3.0f));
}

TEST_F(SurfaceWorld, BuildingWhileDisabledWaitsForEnable) {
  surface->SetEnabled(false);
  surface->BuildNavMesh();
  NavMeshHit hit;
  EXPECT_NE(surface->navMeshData(), nullptr);
  // The data exists, yet queries do not find it until the surface is enabled; no second build is
  // needed.
  EXPECT_FALSE(NavMesh::SamplePosition({3.0f, 0, 0.5f}, hit, 0.1f));
  surface->SetEnabled(true);
  EXPECT_TRUE(NavMesh::SamplePosition({3.0f, 0, 0.5f}, hit, 0.1f));
  // Destroying the surface takes its mesh out of use.
  world.Destroy(*root);
  world.Step();
  EXPECT_FALSE(NavMesh::SamplePosition({3.0f, 0, 0.5f}, hit, 0.1f));
}

}  // namespace
