// The 2-D blocking tests and the explosion push, on a real 2-D world.
#include <gtest/gtest.h>

#include "RandomDraws.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsWorld2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/foundation/ExtensionsPhysics2D.hpp"

using namespace engine;

namespace {

constexpr int kOwnLayer = 9;
constexpr int kWallLayer = 8;

// The box and the body sit on the same object, so moving one moves the other, and casts from both
// start at the same place.
class ExtensionsPhysics2DTest : public ::testing::Test {
 protected:
  // A unit box on its own layer at the origin; a wall whose left face is at
  // x = 2.5, from y -1 to 1.
  void SetUp() override {
    // Without gravity, the velocity after a step comes from the explosion alone.
    world.GetSystem<PhysicsWorld2D>().SetGravity(Vec2{0, 0});
    SceneObject& self = world.CreateObject("Self");
    self.SetLayer(kOwnLayer);
    body = &self.AddComponent<Rigidbody2D>();
    col = &self.AddComponent<BoxCollider2D>();
    SceneObject& wall = world.CreateObject("Wall");
    wall.SetLayer(kWallLayer);
    wall.transform().SetPosition(Vec3{3, 0, 0});
    wall.AddComponent<BoxCollider2D>().size = Vec2{1, 2};
  }

  World world{WorldOptions{0.02}};
  Rigidbody2D* body = nullptr;
  BoxCollider2D* col = nullptr;
};

TEST_F(ExtensionsPhysics2DTest, BlockingTestsCastFromTheColliderAndTheBody) {
  // The mask names the layers to ignore, not those to hit.
  const LayerMask self = LayerToMask(kOwnLayer);
  // The box's right face is at 0.5, so it has 2.0 to go to the wall, while the ray from the centre
  // has 2.5; 2.1 therefore blocks one and not the other. The offset is added to the size: 0.4 more
  // height puts the bottom of a box at y 1.6 at 0.9, below the wall's top at 1, and 0.6 less width
  // leaves a gap of 2.3.
  struct Case {
    const char* what;
    Vec3 position;
    Vec3 sizeOffset;
    Vec3 direction;
    float distance;
    LayerMask ignore;
    bool boxBlocked, rayBlocked;
  };
  const Case cases[] = {
      {"short of the wall", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 1.9f, self, false, false},
      {"the box reaches it, the ray does not", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2.1f, self, true, false},
      {"both reach it", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2.6f, self, true, true},
      {"z plays no part", {0, 0, 0}, {0, 0, 0}, {1, 0, 7}, 2.6f, self, true, true},
      {"the other way", {0, 0, 0}, {0, 0, 0}, {-1, 0, 0}, 10, self, false, false},
      {"the wall's layer ignored too", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 10, self | LayerToMask(kWallLayer), false,
       false},
      {"its own collider counts unless ignored", {0, 0, 0}, {0, 0, 0}, {-1, 0, 0}, 1, kNoLayers, true, true},
      {"every layer ignored", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 10, kAllLayers, false, false},
      {"passing above the wall", {0, 1.6f, 0}, {0, 0, 0}, {1, 0, 0}, 10, self, false, false},
      {"a taller box catches its top", {0, 1.6f, 0}, {0, 0.4f, 0}, {1, 0, 0}, 10, self, true, false},
      {"a narrower box reaches it later", {0, 0, 0}, {-0.6f, 0, 0}, {1, 0, 0}, 2.1f, self, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    col->transform().SetPosition(c.position);
    // The two tests that take a size offset cast the box and must agree; the two without it cast a
    // ray, from the collider and from the body.
    EXPECT_EQ(Extensions::IsBlocked(*col, c.sizeOffset, c.direction, c.distance, c.ignore), c.boxBlocked);
    EXPECT_EQ(Extensions::IsBlockedByDynamic(*col, c.sizeOffset, c.direction, c.distance, c.ignore), c.boxBlocked);
    EXPECT_EQ(Extensions::IsBlocked(*col, c.direction, c.distance, c.ignore), c.rayBlocked);
    EXPECT_EQ(Extensions::IsBlocked(*body, c.direction, c.distance, c.ignore), c.rayBlocked);
  }
}

TEST_F(ExtensionsPhysics2DTest, TheBodysMasklessTestSkipsOnlyTheIgnoreRaycastLayer) {
  // Its own collider would block it at once, so it goes where rays pass.
  col->sceneObject().SetLayer(kIgnoreRaycastLayer);
  // The wall is 2.5 from the centre, so 2.4 stops short of it and 2.6 reaches it.
  EXPECT_FALSE(Extensions::IsBlocked(*body, Vec3{1, 0, 0}, 2.4f));
  EXPECT_TRUE(Extensions::IsBlocked(*body, Vec3{1, 0, 0}, 2.6f));
  // The same cast now passes through, which shows that the wall's layer decides and not its
  // distance.
  world.FindByName("Wall")->SetLayer(kIgnoreRaycastLayer);
  EXPECT_FALSE(Extensions::IsBlocked(*body, Vec3{1, 0, 0}, 2.6f));
}

TEST_F(ExtensionsPhysics2DTest, ExplosionPushesAwayWithFalloffAndAlwaysLifts) {
  // The push takes a draw only within the radius, so a body beyond it costs one draw instead of
  // two. A modifier of 2 lowers the lift from 5 to 4 at either distance. Off the plane, the
  // distance is 8 and within the radius, but no direction is left in x and y.
  struct Case {
    const char* what;
    Vec2 bodyAt;
    Vec3 explosionAt;
    float upliftModifier;
    Vec2 force;  // with explosionForce 5 and radius 10
    std::size_t draws;
  };
  const Case cases[] = {
      // d = 5: falloff 0.5, direction (0.6, 0.8), push 0.5 × 5; lift 5.
      {"inside the radius", {3, 4}, {0, 0, 0}, 0, {1.5f, 2.0f + 5.0f}, 2},
      {"the uplift modifier weakens the lift", {3, 4}, {0, 0, 0}, 2, {1.5f, 2.0f + 4.0f}, 2},
      {"beyond the radius only the lift", {30, 40}, {0, 0, 0}, 2, {0, 4.0f}, 1},
      {"on the spot: no direction", {1, 1}, {1, 1, 0}, 0, {0, 5.0f}, 2},
      // The explosion's z counts in the distance, not in the direction.
      {"an explosion off the plane", {0, 0}, {0, 0, 8}, 0, {0, 5.0f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body->transform().SetPosition(Vec3{c.bodyAt, 0});
    // The body is shared by the cases, so speed left from the previous one must be cleared.
    body->SetVelocity(Vec2{0, 0});
    RandomDraws record;
    // A range from 5 to 5 fixes the value, so the forces can be computed by hand while the draws
    // are still made and counted.
    Extensions::AddExplosionForce(*body, FloatRange{5, 5}, c.explosionAt, 10, c.upliftModifier);
    EXPECT_EQ(record.draws.size(), c.draws);
    for (const auto& d : record.draws) {
      EXPECT_EQ(d.kind, RandomDraw::Kind::FloatRange);
      EXPECT_EQ(d.min, 5);
      EXPECT_EQ(d.max, 5);
    }
    // A force acts for one step, so the speed gained is force × 0.02: a lift of 5 gives 0.1.
    world.Step();  // one 0.02 s step of a unit mass
    EXPECT_NEAR(body->velocity().x, c.force.x * 0.02f, 1e-5f);
    EXPECT_NEAR(body->velocity().y, c.force.y * 0.02f, 1e-5f);
  }
}

TEST_F(ExtensionsPhysics2DTest, ExplosionTakesEachDrawForItsOwnPart) {
  // The push takes the first draw, the lift the second.
  body->transform().SetPosition(Vec3{3, 4, 0});
  Random::Shared().Seed(7);
  const FloatRange range{0, 10};
  float push = range.Value();
  float lift = range.Value();
  // The same seed is set again, so the explosion draws the two values just taken, in the same
  // order.
  Random::Shared().Seed(7);
  Extensions::AddExplosionForce(*body, range, Vec3{0, 0, 0}, 10, 0);
  world.Step();
  // At (3, 4) the distance is 5 of 10, hence the falloff of 0.5, and the direction is (0.6, 0.8).
  // The x speed holds the push alone, so it would differ if the two draws were swapped.
  EXPECT_NEAR(body->velocity().x, 0.5f * 0.6f * push * 0.02f, 1e-5f);
  EXPECT_NEAR(body->velocity().y, (0.5f * 0.8f * push + lift) * 0.02f, 1e-5f);
}

}  // namespace
