// The 2-D world: bodies that fall and are pushed, colliders that follow
// their objects, and ray and box casts with masks and starting overlaps.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"

using namespace engine;

namespace {

// The trigger stands in front of the wall, so for a long enough cast along +x from the origin the
// mask decides which of them it meets.
class Physics2DTest : public ::testing::Test {
 protected:
  // A wall on layer 8 whose left face is at x = 4, a trigger on layer 2
  // spanning x 1.5..2.5, both from y -1 to 1.
  void SetUp() override {
    wall = &Box("Wall", Vec2{5, 0}, Vec2{2, 2}, 8);
    ignored = &Box("Ignored", Vec2{2, 0}, Vec2{1, 2}, kIgnoreRaycastLayer);
    ignored->isTrigger = true;
  }
  BoxCollider2D& Box(const char* name, Vec2 position, Vec2 size, int layer) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(Vec3{position, 0});
    o.SetLayer(layer);
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = size;
    return box;
  }

  // Declared before physics, which is taken from it, as members are initialised in this order. The
  // pointers below refer to components the world owns.
  World world{WorldOptions{0.02}};
  PhysicsWorld2D& physics = world.GetSystem<PhysicsWorld2D>();
  BoxCollider2D* wall = nullptr;
  BoxCollider2D* ignored = nullptr;
};

TEST_F(Physics2DTest, RaysHitTheNearestColliderOnTheMask) {
  struct Case {
    const char* what;
    Vec2 origin, dir;
    float distance;
    LayerMask mask;
    const char* expected;  // nullptr: no hit
    float hitDistance;
  };
  // The direction's length doesn't matter: {3, 0} still gives 1.5 in world units. The reach does,
  // as 3.9 falls short of the face at 4. A ray that starts inside reports distance 0, and a zero
  // direction hits nothing.
  const Case cases[] = {
      {"default layers pass the ignore-raycast trigger", {0, 0}, {1, 0}, 10, kDefaultRaycastLayers,
       "Wall", 4},
      {"all layers stop at it", {0, 0}, {3, 0}, 10, kAllLayers, "Ignored", 1.5f},
      {"too short", {0, 0}, {1, 0}, 3.9f, kDefaultRaycastLayers, nullptr, 0},
      {"endless", {0, 0}, {1, 0}, std::numeric_limits<float>::infinity(), kDefaultRaycastLayers, "Wall", 4},
      {"the wall's layer left out", {0, 0}, {1, 0}, 10, ~LayerToMask(8), "Ignored", 1.5f},
      {"passing above", {0, 1.5f}, {1, 0}, 10, kAllLayers, nullptr, 0},
      {"starting inside hits at once", {5, 0}, {1, 0}, 10, kAllLayers, "Wall", 0},
      {"no direction", {0, 0}, {0, 0}, 10, kAllLayers, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit2D hit = physics.Raycast2D(c.origin, c.dir, c.distance, c.mask);
    ASSERT_EQ(static_cast<bool>(hit), c.expected != nullptr);
    if (!hit) continue;
    EXPECT_EQ(hit.collider->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
  }
}

TEST_F(Physics2DTest, BoxCastsMeetWhatTheBoxWouldTouch) {
  struct Case {
    const char* what;
    Vec2 center, size;
    float angle;
    Vec2 dir;
    float distance;
    LayerMask mask;
    bool hits;
    float hitDistance;
  };
  // Distances are how far the box's centre travels: the face at 4 less half the width gives 3.5.
  // Turned 45°, half the diagonal, 0.7071, leads instead. The tall box reaches down to 2 - 1.1 =
  // 0.9, under the wall's top at 1. A box with no direction still reports what it overlaps.
  const Case cases[] = {
      {"into the wall", {0, 0}, {1, 1}, 0, {1, 0}, 10, LayerToMask(8), true, 3.5f},
      {"stopping short of it", {0, 0}, {1, 1}, 0, {1, 0}, 3.4f, LayerToMask(8), false, 0},
      {"passing above it, a box's height clear", {0, 2}, {1, 1}, 0, {1, 0}, 10, LayerToMask(8), false, 0},
      {"grazing it with a tall box", {0, 2}, {1, 2.2f}, 0, {1, 0}, 10, LayerToMask(8), true, 3.5f},
      {"turned 45°: its corner reaches first", {0, 0}, {1, 1}, 45, {1, 0}, 10, LayerToMask(8), true,
       4.0f - 0.7071f},
      {"overlapping at the start", {4, 0}, {1, 1}, 0, {1, 0}, 1, LayerToMask(8), true, 0},
      {"overlapping, no direction", {4, 0}, {1, 1}, 0, {0, 0}, 1, LayerToMask(8), true, 0},
      {"the mask leaves it out", {0, 0}, {1, 1}, 0, {1, 0}, 10, ~LayerToMask(8) & ~LayerToMask(2), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit2D hit = physics.BoxCast2D(c.center, c.size, c.angle, c.dir, c.distance, c.mask);
    ASSERT_EQ(static_cast<bool>(hit), c.hits);
    if (!c.hits) continue;
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, c.hitDistance, 1e-3f);
  }
}

TEST_F(Physics2DTest, ADynamicBodyFallsAndItsTransformFollows) {
  SceneObject& ball = world.CreateObject("Ball");
  ball.transform().SetPosition(Vec3{0, 10, 3});
  auto& body = ball.AddComponent<Rigidbody2D>();
  ball.AddComponent<BoxCollider2D>().size = Vec2{0.5f, 0.5f};
  world.RunFrames(50);  // one second
  EXPECT_NEAR(body.velocity().y, -9.81f, 0.05f);
  // The smooth fall is 4.905. Moving in steps of 0.02 s differs from it by about 9.81 * 0.02 / 2,
  // or 0.1, after one second, which the tolerance allows.
  EXPECT_NEAR(ball.transform().Position().y, 10 - 0.5f * 9.81f, 0.15f);
  // The 2-D body drives x and y; the depth given at the start has to survive exactly.
  EXPECT_EQ(ball.transform().Position().z, 3.0f);
  EXPECT_EQ(body.position(), Vec2(ball.transform().Position()));
  // Casts see the collider where the body went.
  RaycastHit2D hit = physics.Raycast2D(Vec2{-3, ball.transform().Position().y}, Vec2{1, 0}, 10, kAllLayers);
  EXPECT_EQ(hit.collider, ball.GetComponent<BoxCollider2D>());
  EXPECT_EQ(hit.collider->attachedRigidbody(), &body);
}

TEST_F(Physics2DTest, ForcesAccelerateByMass) {
  SceneObject& o = world.CreateObject("Crate");
  auto& body = o.AddComponent<Rigidbody2D>();
  body.gravityScale = 0;
  body.mass = 2;
  o.AddComponent<BoxCollider2D>();  // its area would give another mass
  body.AddForce(Vec2{10, 0});
  world.Step();
  // 10 / 2 * 0.02 = 0.1 after one step. Had the force lasted, the next step would make it 0.2.
  EXPECT_NEAR(body.velocity().x, 10.0f / 2.0f * 0.02f, 1e-5f);
  world.Step();  // forces last one step
  EXPECT_NEAR(body.velocity().x, 0.1f, 1e-5f);
}

TEST_F(Physics2DTest, PlacingAndTurningObjectsMovesTheirShapes) {
  // A static collider moved by hand, and a kinematic body.
  wall->transform().SetPosition(Vec3{8, 0, 0});
  // No step runs between the move and the cast, so the cast has to pick up the new place itself: 8
  // less half the width of 2.
  EXPECT_NEAR(physics.Raycast2D(Vec2{0, 0}, Vec2{1, 0}, 20, LayerToMask(8)).distance, 7.0f, 1e-4f);
  wall->transform().SetEulerAngles(Vec3{0, 0, 45});
  // A corner now points at the ray: half the diagonal of a 2 by 2 square is 1.41421. The scale
  // below doubles that, as the turn is still in force.
  EXPECT_NEAR(physics.Raycast2D(Vec2{0, 0}, Vec2{1, 0}, 20, LayerToMask(8)).distance, 8 - 1.41421f, 1e-3f);
  wall->transform().SetLocalScale(Vec3{2, 2, 1});
  EXPECT_NEAR(physics.Raycast2D(Vec2{0, 0}, Vec2{1, 0}, 20, LayerToMask(8)).distance, 8 - 2.82843f, 1e-3f);

  SceneObject& door = world.CreateObject("Door");
  door.SetLayer(9);
  door.AddComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Kinematic;
  SceneObject& leaf = world.CreateObject("Leaf", &door.transform());
  leaf.SetLayer(9);
  // The leaf has no body of its own and belongs to the door's, so it must follow when the door is
  // placed afterwards.
  auto& leafBox = leaf.AddComponent<BoxCollider2D>();
  leafBox.offset = Vec2{0, 2};
  door.transform().SetPosition(Vec3{0, -5, 0});
  RaycastHit2D hit = physics.Raycast2D(Vec2{0, 10}, Vec2{0, -1}, 20, LayerToMask(9));
  EXPECT_EQ(hit.collider, &leafBox);
  // The door at -5, the offset of 2 and half the box's height put the top at -2.5, which is 12.5
  // below the ray's start.
  EXPECT_NEAR(hit.distance, 10 - (-5 + 2 + 0.5f), 1e-4f);
  world.RunFrames(10);  // a kinematic body does not fall
  EXPECT_EQ(door.transform().Position(), (Vec3{0, -5, 0}));

  // Disabled, the collider leaves the casts.
  leafBox.SetEnabled(false);
  EXPECT_FALSE(physics.Raycast2D(Vec2{0, 10}, Vec2{0, -1}, 20, LayerToMask(9)));
  leafBox.SetEnabled(true);
  door.GetComponent<Rigidbody2D>()->SetEnabled(false);  // the leaf stays as a static shape
  EXPECT_TRUE(physics.Raycast2D(Vec2{0, 10}, Vec2{0, -1}, 20, LayerToMask(9)));
  // With its body off, the collider stands on its own: still hit, but attached to nothing.
  EXPECT_EQ(leafBox.attachedRigidbody(), nullptr);
}

TEST_F(Physics2DTest, BoundsCoverTheTurnedScaledBox) {
  wall->transform().SetEulerAngles(Vec3{0, 0, 90});
  wall->size = Vec2{4, 2};
  wall->offset = Vec2{1, 0};  // turned with the object: 1 up
  // The quarter turn swaps the sides to 2 by 4, so the box covers x 4 to 6 and y -1 to 3.
  Bounds b = wall->bounds();
  EXPECT_NEAR(b.center.x, 5.0f, 1e-5f);
  EXPECT_NEAR(b.center.y, 1.0f, 1e-5f);
  EXPECT_NEAR(b.Size().x, 2.0f, 1e-5f);
  EXPECT_NEAR(b.Size().y, 4.0f, 1e-5f);
}

TEST_F(Physics2DTest, StaticFormsUseTheCurrentWorld) {
  // No mask is passed, and the default layers leave out the trigger's, so the wall behind it is
  // the answer.
  EXPECT_EQ(Physics2D::Raycast(Vec2{0, 0}, Vec2{1, 0}, 10).collider, wall);
  EXPECT_EQ(Physics2D::BoxCast(Vec2{0, 0}, Vec2{1, 1}, 0, Vec2{1, 0}, 10).collider, wall);
}

}  // namespace
