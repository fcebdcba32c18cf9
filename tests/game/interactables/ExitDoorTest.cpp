/*
 * Checks a single exit door standing well away from the player at the origin. Open takes the
 * length of the swing in seconds, and the tests count 60 frames to the second to see how far the
 * door has come. Angle gives the door's own figure and Hinge the turn really applied to its
 * transform, so the two are compared at the end.
 */
#include <gtest/gtest.h>

#include "game/interactables/ExitDoor.hpp"
#include "tests/game/interactables/ItemsFixture.hpp"
#include "support/TestKeysOn.hpp"

namespace {

ExitDoor& DoorFarAway(ItemsFixture& f) {
  engine::World::BuildScope build(f.world);
  auto& room = f.world.CreateObject("Room");
  return BuildExitDoor(f.world, room.transform(), {6, 0, 6}, MazeDirection::East, f.values);
}

float Hinge(const ExitDoor& d) { return engine::math::Angle(d.hinge->LocalRotation(), engine::math::kIdentity); }

}  // namespace

TEST(ExitDoorTest, TheDoorSwingsAtAnEvenRateToItsAngleWhereverThePlayerIs) {
  ItemsFixture f;
  ExitDoor& door = DoorFarAway(f);
  f.Steps(1);
  door.Open(1);
  // The call's own step and these 29 make 30 of 60, so half of exitOpenAngle.
  f.Steps(29);  // the first step falls in the frame of the call
  EXPECT_NEAR(door.Angle(), f.values.exitOpenAngle * 0.5f, 0.01f);
  // A second opening drives the hinge too; both end at the angle.
  door.Open(0.5f);
  // Each swing has 30 frames left here, so 60 outlast both.
  f.Steps(60);
  EXPECT_FLOAT_EQ(door.Angle(), f.values.exitOpenAngle);
  EXPECT_NEAR(Hinge(door), f.values.exitOpenAngle, 0.01f);
}

TEST(ExitDoorTest, NoTimeToOpenLeavesTheDoorShutAndKeyOOpensItInHalfASecond) {
  const TestKeysOn testKeys;
  ItemsFixture f;
  ExitDoor& door = DoorFarAway(f);
  f.Steps(1);
  door.Open(0);
  f.Steps(5);
  EXPECT_EQ(door.Angle(), 0);
  f.world.GetSystem<engine::InputSystem>().QueueKey(engine::Key::O, true);
  // Fifteen frames of a 30-frame swing, counting the one that reads the key, bring half the angle.
  f.Steps(15);
  EXPECT_NEAR(door.Angle(), f.values.exitOpenAngle * 0.5f, 0.01f);
  f.Steps(15);
  EXPECT_FLOAT_EQ(door.Angle(), f.values.exitOpenAngle);
}
