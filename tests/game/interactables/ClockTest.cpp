#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/render/Camera.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/Clock.hpp"
#include "tests/game/interactables/ItemsFixture.hpp"

namespace {

// A clock on the place of a cabinet against the north wall, before the
// player who faces it.
Clock& ClockAhead(ItemsFixture& f) {
  Cabinet* spot;
  Clock* clock;
  {
    engine::World::BuildScope build(f.world);
    auto& room = f.world.CreateObject("Room");
    spot = &BuildCabinet(f.world, room.transform(), {0, 0, 0}, MazeDirection::North, f.values);
    clock = &BuildClock(f.world, room.transform(), 1, f.values);
  }
  clock->SetPosition(*spot);
  spot->sceneObject().SetActive(false);
  return *clock;
}

}  // namespace

TEST(ClockTest, TheMinuteHandPointsAtTheTimeValuesHint) {
  ItemsFixture f;
  Clock& clock = ClockAhead(f);
  clock.hintDegrees = {-30, -60, -90, -120, -150};
  for (int k : {1, 3, 5}) {
    clock.SetupClockHint(k);
    // Seen from above, value k is k twelfths of a turn clockwise.
    EXPECT_LT(engine::math::Angle(clock.minutes->LocalRotation(), engine::math::Euler(0, 30.0f * k, 0)), 0.01f) << k;
  }
  EXPECT_THROW(clock.SetupClockHint(0), engine::IndexOutOfRange);
  EXPECT_THROW(clock.SetupClockHint(6), engine::IndexOutOfRange);
}

TEST(ClockTest, HoldingTheLookButtonShowsTheCloseUpUntilItIsLetGo) {
  ItemsFixture f;
  Clock& clock = ClockAhead(f);
  f.Steps(2);
  ASSERT_EQ(f.rig.player->InteractableObject.Get(), &clock);
  EXPECT_FALSE(f.look->hidden);
  EXPECT_FALSE(clock.viewCamera->ActiveSelf());
  f.look->IsPressed = true;
  f.Steps(1);
  EXPECT_TRUE(clock.viewCamera->ActiveSelf());
  EXPECT_TRUE(f.rig.player->IsBlind);
  EXPECT_EQ(engine::Camera::Main(), clock.viewCamera->GetComponent<engine::Camera>());
  f.look->IsPressed = false;
  f.Steps(1);
  EXPECT_FALSE(clock.viewCamera->ActiveSelf());
  EXPECT_FALSE(f.rig.player->IsBlind);

  // Turned away the button goes, though a held press still looks.
  f.look->IsPressed = true;
  f.rig.player->GetTransform().SetRotation(engine::math::Euler(0, 180, 0));
  f.Steps(20);
  EXPECT_TRUE(f.look->hidden);
  EXPECT_TRUE(clock.viewCamera->ActiveSelf());
  // Walking off with it held ends the close-up.
  f.rig.player->GetTransform().SetPosition({0, 0.02f, -2});
  f.Steps(3);
  EXPECT_FALSE(clock.viewCamera->ActiveSelf());
  EXPECT_FALSE(f.rig.player->IsBlind);
  EXPECT_EQ(f.rig.player->InteractableObject.Get(), nullptr);
}
