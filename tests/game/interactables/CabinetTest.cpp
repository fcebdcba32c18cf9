#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "game/art/ItemArt.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "tests/game/interactables/ItemsFixture.hpp"

namespace {

// A cabinet against the north wall of the cell the player stands in; the
// player faces it.
Cabinet& CabinetAhead(ItemsFixture& f) {
  // The scope closes when this helper returns, so the cabinet is complete before the caller takes
  // its first step.
  engine::World::BuildScope build(f.world);
  auto& room = f.world.CreateObject("Room");
  return BuildCabinet(f.world, room.transform(), {0, 0, 0}, MazeDirection::North, f.values);
}

// Finds the first active wave within a millimetre of p in x and z. The height of p is dropped and
// the wave must lie at height 0; inactive waves are skipped, and null means there is no match. The
// visualisator's instance must exist.
const NoizeWave* WaveAt(engine::Vec3 p) {
  for (const auto& w : NoizeVizualisator::instance->noizeWaves) {
    if (!w->sceneObject().ActiveSelf()) continue;
    const engine::Vec3 d = w->tform->Position() - engine::Vec3(p.x, 0, p.z);
    if (engine::math::Length(d) < 1e-3f) return w.Get();
  }
  return nullptr;
}

// The parameter is the frame time in seconds. A long frame of 0.1 s shows that the hold depends on
// time and not on a number of frames.
class CabinetHold : public ::testing::TestWithParam<double> {};

}  // namespace

TEST_P(CabinetHold, TheBarFollowsTheHoldAndTheDoorsOpenTheFrameAfterItIsFull) {
  const double dt = GetParam();
  ItemsFixture f(dt);
  Cabinet& cabinet = CabinetAhead(f);
  f.Steps(2);
  ASSERT_EQ(f.rig.player->InteractableObject.Get(), &cabinet);
  EXPECT_FALSE(f.interact->hidden);

  f.interact->IsPressed = true;
  int frame = 0, fullAt = -1;
  // The frame limit ends the loop if the cabinet never opens, so the test fails instead of
  // hanging.
  while (!cabinet.IsOpen && frame < 400) {
    f.world.Step();
    ++frame;
    // The frame that opens the cabinet also empties the bar while the held time stays, so
    // comparing the two there would fail.
    if (cabinet.IsOpen) break;
    EXPECT_NEAR(f.barImage->FillAmount(), std::min(1.0f, cabinet.HeldTime() / cabinet.openTime), 1e-6f);
    if (fullAt < 0 && f.barImage->FillAmount() >= 1) fullAt = frame;
  }
  ASSERT_TRUE(cabinet.IsOpen);
  EXPECT_EQ(frame, fullAt + 1);
  EXPECT_GE(cabinet.HeldTime(), cabinet.openTime);
  // Time is added in whole frames, so the hold can pass openTime by up to one of them. With 0.1 s
  // frames the bound allows 0.15 s.
  EXPECT_LT(cabinet.HeldTime(), cabinet.openTime + 1.5 * dt);
  // Open: the bar empty again, the button gone, the doors out.
  EXPECT_EQ(f.barImage->FillAmount(), 0);
  EXPECT_TRUE(f.interact->hidden);
  EXPECT_LT(engine::math::Angle(cabinet.doorLeft->LocalRotation(), engine::math::Euler(0, 80, 0)), 0.01f);
  EXPECT_LT(engine::math::Angle(cabinet.doorRight->LocalRotation(), engine::math::Euler(0, -80, 0)), 0.01f);
  // It stays open and ignores the button from now on.
  f.interact->IsPressed = false;
  f.Steps(10);
  EXPECT_TRUE(cabinet.IsOpen);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, CabinetHold, ::testing::Values(1.0 / 60, 0.1));

TEST(CabinetTest, LettingGoStartsTheHoldAgainAndHoldingTurnsThePlayerToTheCabinet) {
  ItemsFixture f;
  Cabinet& cabinet = CabinetAhead(f);
  // Side-on to the cabinet (90 degrees) still shows the button.
  f.rig.player->GetTransform().SetRotation(engine::math::Euler(0, 90, 0));
  f.Steps(2);
  EXPECT_FALSE(f.interact->hidden);
  f.interact->IsPressed = true;
  f.Steps(60);
  // Sixty frames make one second, and the tolerance is a little more than one frame.
  EXPECT_NEAR(cabinet.HeldTime(), 1.0f, 0.02f);
  EXPECT_LT(engine::math::Angle(f.rig.player->GetTransform().Forward(), engine::math::kForward), 0.5f);
  f.interact->IsPressed = false;
  f.Steps(1);
  EXPECT_EQ(cabinet.HeldTime(), 0);
  EXPECT_EQ(f.barImage->FillAmount(), 0);
  f.interact->IsPressed = true;
  f.Steps(30);
  // Half a second and not 1.5 s: the single frame without the button threw away the first second.
  EXPECT_NEAR(cabinet.HeldTime(), 0.5f, 0.02f);
  EXPECT_FALSE(cabinet.IsOpen);
}

TEST(CabinetTest, TurnedAwayThePlayerGetsNoButtonAndWalkingOffForgetsTheCabinet) {
  ItemsFixture f;
  Cabinet& cabinet = CabinetAhead(f);
  f.rig.player->GetTransform().SetRotation(engine::math::Euler(0, 180, 0));
  f.Steps(20);
  EXPECT_TRUE(f.interact->hidden);
  f.rig.player->GetTransform().SetPosition({0, 0.02f, -2});
  f.Steps(3);
  // The link is held on both sides, by the player and by the cabinet, and both ends must be
  // cleared.
  EXPECT_EQ(f.rig.player->InteractableObject.Get(), nullptr);
  EXPECT_EQ(cabinet.Player(), nullptr);
}

TEST(CabinetTest, AnEmptyCabinetMakesItsNoiseAndShowsTheEmptyPopUpForItsTimeOnly) {
  ItemsFixture f;
  Cabinet& cabinet = CabinetAhead(f);
  f.Steps(2);
  f.interact->IsPressed = true;
  while (!cabinet.IsOpen) f.world.Step();
  f.interact->IsPressed = false;
  // A player's noise a little over a cell wide, though the player stood still.
  const NoizeWave* wave = WaveAt(cabinet.transform().Position());
  // No step has run since the one that opened the doors, so the wave must already be there by that
  // frame.
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->drawSpeed, 3);
  EXPECT_TRUE(wave->noizeTrigger->enabled());

  // The steps add up from the opening to 6, 15, 99 and 108 frames, so the pop-up has to appear
  // between 0.1 and 0.25 s and go between 1.65 and 1.8 s.
  f.Steps(6);  // 0.1 s
  EXPECT_TRUE(f.emptyPopUp->hidden);
  f.Steps(9);  // 0.25 s
  EXPECT_FALSE(f.emptyPopUp->hidden);
  EXPECT_TRUE(f.candyPopUp->hidden);
  f.Steps(84);  // 1.65 s
  EXPECT_FALSE(f.emptyPopUp->hidden);
  f.Steps(9);  // 1.8 s
  EXPECT_TRUE(f.emptyPopUp->hidden);
  f.Steps(60);
  EXPECT_EQ(f.inventory->CandiesCount, 0);
}

TEST(CabinetTest, AFoundCandyPopsUpThenFliesIntoTheInventory) {
  ItemsFixture f;
  Cabinet& cabinet = CabinetAhead(f);
  Candy* candy;
  {
    engine::World::BuildScope build(f.world);
    candy = &BuildCandy(f.world, f.world.CreateObject("Candies").transform(), 2);
  }
  // Set before the hold, as the cabinet's content decides which pop-up the opening leads to; the
  // test above leaves it unset.
  cabinet.candy = *candy;
  f.Steps(2);
  f.interact->IsPressed = true;
  while (!cabinet.IsOpen) f.world.Step();
  f.interact->IsPressed = false;
  f.Steps(18);  // 0.3 s
  EXPECT_FALSE(f.candyPopUp->hidden);
  EXPECT_EQ(f.candyPopUp->icon->sprite, candy->icon);
  EXPECT_EQ(f.candyPopUp->description->text, candy->description);
  f.Steps(90);  // 1.8 s: hidden, the icon on its way
  EXPECT_TRUE(f.candyPopUp->hidden);
  // For the flight the icon hangs under the inventory's rectangle. The candy is not counted until
  // it arrives, so the count is still 0 here.
  EXPECT_EQ(f.candyPopUp->icon->transform().Parent(), &f.inventory->rect->transform());
  EXPECT_EQ(f.inventory->CandiesCount, 0);
  f.Steps(18);  // 2.1 s: arrived
  ASSERT_EQ(f.inventory->CandiesCount, 1);
  EXPECT_EQ(f.inventory->collectedItems.at(0).Get(), candy);
  EXPECT_EQ(f.inventory->slots[0]->iconImage->sprite, candy->icon);
  // The picture went back to its pop-up.
  EXPECT_EQ(f.candyPopUp->icon->transform().Parent(), &f.candyPopUp->rect->transform());
  // The offset must be zero again as well as the parent, or the next candy's picture would show
  // out of place.
  EXPECT_EQ(engine::RectTransform::Of(f.candyPopUp->icon->sceneObject()).AnchoredPosition(), engine::Vec2(0, 0));
}

// The finger may stay on USE through a catch; the hold that was running
// must not finish while the player is caught, nor hand over its candy
// after the respawn. A cabinet that opened before the catch keeps its candy.
TEST(CabinetTest, ACatchEndsTheHoldAndOnlyACabinetOpenedBeforeItCounts) {
  struct Case {
    const char* name;
    int heldFramesBeforeCatch;
    bool opened;
  };
  for (const Case c : {Case{"caught at two seconds of three", 120, false}, Case{"caught after it opened", 200, true}}) {
    SCOPED_TRACE(c.name);
    ItemsFixture f;
    Cabinet& cabinet = CabinetAhead(f);
    Candy* candy;
    {
      engine::World::BuildScope build(f.world);
      candy = &BuildCandy(f.world, f.world.CreateObject("Candies").transform(), 2);
    }
    cabinet.candy = *candy;
    f.Steps(2);
    f.interact->IsPressed = true;
    f.Steps(c.heldFramesBeforeCatch);
    f.rig.player->IsCatched = true;
    f.Steps(240);  // the scare, the finger still down
    EXPECT_EQ(cabinet.IsOpen, c.opened);
    if (!c.opened) {
      EXPECT_EQ(cabinet.HeldTime(), 0);
      EXPECT_EQ(f.barImage->FillAmount(), 0);
    }
    f.rig.player->IsCatched = false;  // respawned
    f.interact->IsPressed = false;
    f.Steps(180);
    EXPECT_TRUE(f.candyPopUp->hidden);
    EXPECT_EQ(f.inventory->CandiesCount, c.opened ? 1 : 0);
  }
}
