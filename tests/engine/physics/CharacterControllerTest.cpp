// The character controller on a floor among walls: gravity and grounding,
// walls that block and walls it slides along, steps, slopes, and placing it
// by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SphereCollider.hpp"

using namespace engine;

namespace {

constexpr float kSkin = 0.08f;

// Walks the controller with SimpleMove from its Update.
class Walker : public Component {
 public:
  Vec3 speed{0, 0, 0};
  bool grounded = false;
  void Update() override { grounded = GetComponent<CharacterController>()->SimpleMove(speed); }
};

class CharacterControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Box("Floor", Vec3{0, -0.5f, 0}, Vec3{40, 1, 40});
    SceneObject& p = world.CreateObject("Player");
    p.transform().SetPosition(Vec3{0, kSkin, 0});
    controller = &p.AddComponent<CharacterController>();
    controller->center = Vec3{0, 1, 0};  // feet at the object's position
    walker = &p.AddComponent<Walker>();
  }

  BoxCollider& Box(const char* name, Vec3 position, Vec3 size, Vec3 euler = Vec3{0, 0, 0}) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
  void Walk(Vec3 speed, int frames) {
    walker->speed = speed;
    world.RunFrames(frames);
  }
  Vec3 Feet() const { return controller->transform().Position(); }

  World world{WorldOptions{1.0 / 60}};
  CharacterController* controller = nullptr;
  Walker* walker = nullptr;
};

TEST_F(CharacterControllerTest, FallsUnderGravityAndLandsOnTheFloor) {
  controller->transform().SetPosition(Vec3{0, 3, 0});
  world.Step();
  EXPECT_FALSE(walker->grounded);
  EXPECT_LT(Feet().y, 3.0f);
  EXPECT_GT(Feet().y, 2.99f);  // one frame of fall: g·dt² ≈ 0.003
  EXPECT_LT(controller->velocity().y, 0.0f);

  world.RunFrames(120);
  EXPECT_TRUE(walker->grounded);
  EXPECT_TRUE(controller->isGrounded());
  EXPECT_NEAR(Feet().y, kSkin, 0.01f);
  EXPECT_NEAR(controller->velocity().y, 0.0f, 0.01f);
  EXPECT_TRUE(controller->collisionFlags() & kCollidedBelow);
  // And stays there, grounded every frame.
  for (int i = 0; i < 30; ++i) {
    world.Step();
    ASSERT_TRUE(walker->grounded) << "frame " << i;
  }
  EXPECT_NEAR(Feet().y, kSkin, 0.01f);
}

TEST_F(CharacterControllerTest, WalksAtItsSpeedAndIgnoresTheVerticalPart) {
  Walk(Vec3{3, 50, 0}, 60);
  EXPECT_NEAR(Feet().x, 3.0f, 0.06f);
  EXPECT_NEAR(Feet().y, kSkin, 0.01f);
  EXPECT_NEAR(controller->velocity().x, 3.0f, 0.01f);
  EXPECT_TRUE(controller->isGrounded());
}

TEST_F(CharacterControllerTest, AWallStopsItAndItSlidesAlongWhenMovingAtAnAngle) {
  Box("Wall", Vec3{3, 1.5f, 0}, Vec3{1, 3, 40});  // face at x = 2.5
  Walk(Vec3{4, 0, 0}, 120);
  const float stop = 2.5f - 0.5f - kSkin;
  EXPECT_NEAR(Feet().x, stop, 0.02f);
  EXPECT_NEAR(Feet().z, 0.0f, 1e-3f);
  EXPECT_TRUE(controller->collisionFlags() & kCollidedSides);
  EXPECT_TRUE(walker->grounded);

  // 45° into the wall: the part along it is kept.
  Walk(Vec3{3, 0, 3}, 60);
  EXPECT_NEAR(Feet().x, stop, 0.02f);
  EXPECT_NEAR(Feet().z, 3.0f, 0.06f);
}

TEST_F(CharacterControllerTest, SlidesAlongATurnedWallWithoutPassingIt) {
  // A wall turned 30° about y: walking straight at it turns into a slide
  // along its face, and the capsule never gets closer than its radius.
  BoxCollider& wall = Box("Wall", Vec3{3, 1.5f, 0}, Vec3{1, 3, 40}, Vec3{0, 30, 0});
  Vec3 faceNormal = math::Rotate(math::Euler(0, 30, 0), Vec3{-1, 0, 0});
  Vec3 facePoint = wall.transform().Position() + faceNormal * 0.5f;
  for (int i = 0; i < 90; ++i) {
    Walk(Vec3{4, 0, 0}, 1);
    Vec3 axis = Feet() + Vec3{0, 1, 0};
    ASSERT_GE(glm::dot(axis - facePoint, faceNormal), 0.5f - 1e-3f) << "frame " << i;
  }
  // It slid along the face, towards +z: the face's tangent nearest +x.
  EXPECT_GT(Feet().z, 1.0f);
  EXPECT_NEAR(glm::dot(Feet() + Vec3{0, 1, 0} - facePoint, faceNormal), 0.5f + kSkin, 0.03f);
}

TEST_F(CharacterControllerTest, StopsInACorner) {
  Box("WallEast", Vec3{3, 1.5f, 0}, Vec3{1, 3, 40});
  Box("WallNorth", Vec3{0, 1.5f, 3}, Vec3{40, 3, 1});
  Walk(Vec3{3, 0, 3}, 120);
  EXPECT_NEAR(Feet().x, 2.5f - 0.5f - kSkin, 0.02f);
  EXPECT_NEAR(Feet().z, 2.5f - 0.5f - kSkin, 0.02f);
}

TEST_F(CharacterControllerTest, StepsOntoLowLedgesButNotHighOnes) {
  Box("Step", Vec3{3, 0.1f, 0}, Vec3{2, 0.2f, 40});    // 0.2 high, below the step offset
  Box("Ledge", Vec3{3, 0.25f, 6}, Vec3{2, 0.5f, 2});   // 0.5 high
  Walk(Vec3{3, 0, 0}, 60);
  EXPECT_NEAR(Feet().y, 0.2f + kSkin, 0.02f);
  EXPECT_GT(Feet().x, 2.5f);

  // Against the ledge the step lift brings the capsule's rounded bottom to
  // the ledge's edge, which stops it a little nearer than a wall would.
  controller->transform().SetPosition(Vec3{0, kSkin, 6});
  Walk(Vec3{3, 0, 0}, 60);
  EXPECT_LE(Feet().x, 2.0f - 0.5f);
  EXPECT_GT(Feet().x, 2.0f - 0.5f - kSkin - 0.02f);
  EXPECT_NEAR(Feet().y, kSkin, 0.02f);
}

TEST_F(CharacterControllerTest, WalksUpGentleSlopesAndNotSteepOnes) {
  // Ramps rising towards +x out of the floor: 20° (from x ≈ 3.9) is floor,
  // 60° (from x ≈ 3.7) is a wall.
  Box("Gentle", Vec3{4, -0.5f, 0}, Vec3{6, 1, 4}, Vec3{0, 0, 20});
  Box("Steep", Vec3{4, -0.5f, 10}, Vec3{6, 1, 4}, Vec3{0, 0, 60});
  Walk(Vec3{2, 0, 0}, 180);
  EXPECT_GT(Feet().x, 5.0f);
  EXPECT_GT(Feet().y, 0.4f);
  EXPECT_TRUE(controller->isGrounded());

  controller->transform().SetPosition(Vec3{0, kSkin, 10});
  Walk(Vec3{2, 0, 0}, 180);
  EXPECT_LT(Feet().y, 0.4f);
  EXPECT_LT(Feet().x, 3.7f);
}

TEST_F(CharacterControllerTest, MoveReportsACeiling) {
  Box("Ceiling", Vec3{0, 2.6f, 0}, Vec3{4, 0.2f, 4});  // underside at 2.5
  uint32_t flags = controller->Move(Vec3{0, 1, 0});
  EXPECT_TRUE(flags & kCollidedAbove);
  EXPECT_NEAR(Feet().y + 2.0f, 2.5f - kSkin, 0.02f);
}

TEST_F(CharacterControllerTest, PlacingItByHandSticksAndPushesItOutOfWalls) {
  world.RunFrames(5);
  controller->transform().SetPosition(Vec3{10, kSkin, 5});
  world.RunFrames(5);
  EXPECT_NEAR(Feet().x, 10.0f, 1e-4f);
  EXPECT_NEAR(Feet().z, 5.0f, 1e-4f);

  // Put half into a wall, it comes out on the near side at its next move.
  Box("Wall", Vec3{-3, 1, 5}, Vec3{1, 2, 4});  // east face at x = -2.5
  controller->transform().SetPosition(Vec3{-2.3f, kSkin, 5});
  world.RunFrames(3);
  EXPECT_GE(Feet().x, -2.5f + 0.5f - 1e-3f);
  EXPECT_LT(Feet().x, -1.8f);
}

TEST_F(CharacterControllerTest, PassesThroughTriggersAndItsOwnColliders) {
  BoxCollider& door = Box("Door", Vec3{2, 1, 0}, Vec3{0.5f, 2, 4});
  door.isTrigger = true;
  SceneObject& head = world.CreateObject("Head", &controller->transform());
  head.transform().SetLocalPosition(Vec3{0, 1.8f, 0.6f});  // pokes out of the capsule
  head.AddComponent<SphereCollider>().radius = 0.3f;
  Walk(Vec3{3, 0, 0}, 60);
  EXPECT_NEAR(Feet().x, 3.0f, 0.06f);
}

TEST_F(CharacterControllerTest, IsBlockedByOtherControllers) {
  SceneObject& other = world.CreateObject("Other");
  other.transform().SetPosition(Vec3{3, kSkin, 0});
  other.AddComponent<CharacterController>().center = Vec3{0, 1, 0};
  Walk(Vec3{3, 0, 0}, 60);
  EXPECT_NEAR(Feet().x, 2.0f - kSkin, 0.02f);
}

TEST_F(CharacterControllerTest, ScaleGrowsTheCapsule) {
  controller->transform().SetLocalScale(Vec3{2, 1, 0.5f});  // radius × 2
  Box("Wall", Vec3{3, 1.5f, 0}, Vec3{1, 3, 40});
  Walk(Vec3{4, 0, 0}, 90);
  EXPECT_NEAR(Feet().x, 2.5f - 1.0f - kSkin, 0.02f);
}

TEST_F(CharacterControllerTest, AnInactiveControllerDoesNotMove) {
  controller->SetEnabled(false);
  EXPECT_EQ(controller->Move(Vec3{1, 0, 0}), kCollidedNone);
  EXPECT_EQ(Feet(), (Vec3{0, kSkin, 0}));
}

}  // namespace
