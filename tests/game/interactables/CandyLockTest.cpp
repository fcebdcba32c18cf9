#include <gtest/gtest.h>

#include "game/art/ItemArt.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/CandyLockChecker.hpp"
#include "game/interactables/CandyLockSlot.hpp"
#include "game/interactables/ExitDoor.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "tests/game/interactables/ItemsFixture.hpp"
#include "support/TestKeysOn.hpp"

namespace {

// The lock on the north wall of the player's cell, the exit door in the
// west wall, candies in the inventory in the order of `times`.
struct LockScene {
  CandyLock* lock = nullptr;
  ExitDoor* door = nullptr;
  std::vector<Candy*> candies;
  // A count and not a flag, so that a second unlock event would show up.
  int unlocked = 0;

  // The listener added here captures this, so the scene must stay where it was built for as long
  // as the lock can fire.
  LockScene(ItemsFixture& f, const std::vector<int>& times) {
    {
      engine::World::BuildScope build(f.world);
      auto& room = f.world.CreateObject("Room");
      lock = &BuildLock(f.world, room.transform(), {0, 0, 0}, MazeDirection::North, f.values, *f.hud, *f.rig.player);
      door = &BuildExitDoor(f.world, room.transform(), {0, 0, 0}, MazeDirection::West, f.values);
      auto& holder = f.world.CreateObject("Candies");
      for (std::size_t i = 0; i < times.size(); ++i) {
        candies.push_back(&BuildCandy(f.world, holder.transform(), static_cast<int>(i)));
        // Replaces the index given at building, so that the lock's check follows the arrangement
        // and not the order of building.
        candies.back()->timeIndex = times[i];
      }
    }
    ExitDoor* d = door;
    lock->OnUnlocked.AddListener([this, d] {
      ++unlocked;
      d->Open(1.5f);
    });
    f.Steps(1);
    // The order of adding matters: the lock fills its places from the inventory in this order.
    for (Candy* c : candies) f.inventory->AddItem(*c);
    f.Steps(2);
  }
};

// One starting order, the flips made on it, and whether the lock must end up open.
struct Arrangement {
  const char* name;
  std::vector<int> times;  // of the candies, in the order they are set in
  std::vector<int> flips;  // slots flipped from the panel, one after another
  bool opens;
};

class LockArrangements : public ::testing::TestWithParam<Arrangement> {};

}  // namespace

TEST_P(LockArrangements, TheLockOpensExactlyWhenEveryPlaceHoldsItsCandy) {
  const Arrangement& a = GetParam();
  ItemsFixture f;
  LockScene s(f, a.times);
  EXPECT_FALSE(f.interact->hidden);
  f.interact->IsPressed = true;
  f.Steps(1);
  f.interact->IsPressed = false;
  ASSERT_TRUE(s.lock->Interacting);
  EXPECT_TRUE(s.lock->viewCamera->ActiveSelf());
  // Solved as set in, the lock starts opening at once and takes the panel.
  EXPECT_EQ(f.rig.player->puzzletPanel->ActiveSelf(), !a.opens || !a.flips.empty());
  EXPECT_TRUE(f.rig.player->IsBlind);
  // Every candy went from the inventory into the places, in order.
  EXPECT_TRUE(f.inventory->collectedItems.empty());
  // The count is of candies found, so it stays when the inventory hands them over to the lock.
  EXPECT_EQ(f.inventory->CandiesCount, static_cast<int>(a.times.size()));
  for (std::size_t i = 0; i < a.times.size(); ++i) {
    EXPECT_EQ(s.candies[i]->transform().Parent(), s.lock->checkers[i]->slotPlace.Get());
  }
  // Flipping slot n swaps places n and n + 1. From 2 3 1 4 5, slot 1 gives 2 1 3 4 5 and slot 0
  // then gives 1 2 3 4 5.
  for (int slot : a.flips) {
    s.lock->FlipCandies(slot);
    // A turn takes 60 frames, and a flip asked for before it ends is refused, so each one is given
    // 70.
    f.Steps(70);
  }
  // Flips never reach the places beyond the candies here. An empty place keeps the lock shut even
  // when the candies present are all correct.
  for (std::size_t i = a.times.size(); i < s.lock->checkers.size(); ++i) EXPECT_TRUE(s.lock->checkers[i]->IsEmpty());
  // Together 3.3 s, or 198 frames, which leaves 22 to spare.
  f.Steps(220);  // the unlocking: 0.35 + 0.5 + 0.8 + 0.15 s, and the door's 1.5 s
  EXPECT_EQ(s.unlocked, a.opens ? 1 : 0);
  EXPECT_EQ(s.lock->IsUnlocked(), a.opens);
  if (a.opens) {
    EXPECT_FALSE(s.lock->viewCamera->ActiveSelf());
    EXPECT_FALSE(f.rig.player->puzzletPanel->ActiveSelf());
    EXPECT_EQ(f.rig.player->InteractableObject.Get(), nullptr);
    EXPECT_FLOAT_EQ(s.door->Angle(), f.values.exitOpenAngle);
  } else {
    // An unsolved lock keeps its close-up open, so the player can go on flipping.
    EXPECT_TRUE(s.lock->Interacting);
    EXPECT_EQ(s.door->Angle(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, LockArrangements,
    ::testing::Values(Arrangement{"Solved", {1, 2, 3, 4, 5}, {}, true},
                      Arrangement{"OnePairSwapped", {1, 2, 4, 3, 5}, {}, false},
                      Arrangement{"OnePairSwappedThenFlipped", {1, 2, 4, 3, 5}, {2}, true},
                      Arrangement{"TwoFlipsAway", {2, 3, 1, 4, 5}, {1, 0}, true},
                      Arrangement{"FlippedTheWrongPair", {1, 2, 3, 5, 4}, {2}, false},
                      Arrangement{"FewerCandiesThanPlaces", {1, 2, 3, 4}, {}, false}),
    [](const ::testing::TestParamInfo<Arrangement>& i) { return std::string(i.param.name); });

TEST(CandyLockTest, AFlipSwapsAPairAndRefusesAnotherUntilItHasTurned) {
  ItemsFixture f;
  // Both the first and the last pair are wrong, so one flip cannot solve the lock, and the refused
  // flip would show in place 3.
  LockScene s(f, {2, 1, 3, 5, 4});
  f.interact->IsPressed = true;
  f.Steps(1);
  const engine::Vec3 first = s.candies[0]->transform().Position();
  const engine::Vec3 second = s.candies[1]->transform().Position();
  s.lock->FlipCandies(0);
  s.lock->FlipCandies(3);  // refused: slot 0 is turning
  EXPECT_TRUE(s.lock->isFlipping);
  f.Steps(30);
  // The first step falls in the frame of the tap.
  EXPECT_NEAR(s.lock->slots[0]->Angle(), 180.0f * 31 / 60, 0.01f);
  f.Steps(40);
  EXPECT_FALSE(s.lock->isFlipping);
  EXPECT_FLOAT_EQ(s.lock->slots[0]->Angle(), 180);
  EXPECT_EQ(s.lock->slots[3]->Angle(), 0);
  // The two candies have traded the positions noted before the flip, so the turn carries them
  // along and leaves them exactly in place.
  EXPECT_LT(engine::math::Distance(s.candies[0]->transform().Position(), second), 1e-4f);
  EXPECT_LT(engine::math::Distance(s.candies[1]->transform().Position(), first), 1e-4f);
  EXPECT_TRUE(s.lock->checkers[0]->IsEqual());
  EXPECT_TRUE(s.lock->checkers[1]->IsEqual());
  // Place 3 still holds the candy with timeIndex 5 where 4 belongs, because the second flip was
  // dropped and not queued.
  EXPECT_FALSE(s.lock->checkers[3]->IsEqual());
}

TEST(CandyLockTest, KeyFFlipsEveryPairAtOnceAndKeySSpinsTheCandies) {
  const TestKeysOn testKeys;
  ItemsFixture f;
  LockScene s(f, {2, 1, 3, 4, 5});
  f.Key(engine::Key::F);
  for (const auto& slot : s.lock->slots) EXPECT_GT(slot->Angle(), 0);
  f.interact->IsPressed = true;
  f.Steps(1);
  f.interact->IsPressed = false;
  f.world.GetSystem<engine::InputSystem>().QueueKey(engine::Key::S, true);
  f.Steps(16);
  // 16 frames into two turns back over half a second.
  const engine::Quat spun = engine::math::Euler(0, 0, -720.0f * (16.0f / 60) / 0.5f);
  for (const Candy* c : s.candies) EXPECT_LT(engine::math::Angle(c->transform().LocalRotation(), spun), 0.5f);
}

TEST(CandyLockTest, WalkingClosesTheCloseUpAndCandiesFoundLaterJoinOnTheNextOpening) {
  ItemsFixture f;
  LockScene s(f, {3, 1});
  f.interact->IsPressed = true;
  f.Steps(1);
  f.interact->IsPressed = false;
  ASSERT_TRUE(s.lock->Interacting);
  // A small push is enough: the close-up must be gone after a single step.
  f.rig.Push({0, -0.11f});
  f.Steps(1);
  EXPECT_FALSE(s.lock->Interacting);
  EXPECT_FALSE(s.lock->viewCamera->ActiveSelf());
  EXPECT_FALSE(f.rig.player->puzzletPanel->ActiveSelf());
  f.rig.Release();
  Candy* later;
  {
    engine::World::BuildScope build(f.world);
    later = &BuildCandy(f.world, f.world.CreateObject("Later").transform(), 4);
  }
  later->timeIndex = 2;
  f.inventory->AddItem(*later);
  // The push has moved the player, so position and facing are put back to bring the lock within
  // reach again.
  f.rig.player->GetTransform().SetPosition({0, 0.02f, 0});
  f.rig.player->GetTransform().SetRotation(engine::math::kIdentity);
  f.Steps(5);
  f.interact->IsPressed = true;
  f.Steps(1);
  // The late candy takes the first free place, after the two already set in. It is not sorted: its
  // timeIndex 2 would belong in place 1.
  EXPECT_EQ(later->transform().Parent(), s.lock->checkers[2]->slotPlace.Get());
}

TEST(CandyLockTest, ThePlayerTakenFromTheLockWithTheCloseUpOpenLeavesItClosed) {
  ItemsFixture f;
  LockScene s(f, {2, 1});
  f.interact->IsPressed = true;
  f.Steps(1);
  f.interact->IsPressed = false;
  ASSERT_TRUE(s.lock->Interacting);
  // A respawn puts the player far off without a step of the joystick.
  f.rig.player->GetTransform().SetPosition({5, 0.02f, -5});
  // With no joystick input, the close-up has to end because the player is no longer at the lock.
  f.Steps(3);
  EXPECT_FALSE(s.lock->Interacting);
  EXPECT_FALSE(s.lock->viewCamera->ActiveSelf());
  EXPECT_FALSE(f.rig.player->puzzletPanel->ActiveSelf());
  // Opening the close-up set this flag, so closing it this way has to clear it as well, or the
  // player would stay blind away from the lock.
  EXPECT_FALSE(f.rig.player->IsBlind);
}

namespace {

struct WalkOff {
  const char* name;
  bool joystick;  // walks away; otherwise taken away (a respawn) at once
};

class WinningFlipThenGone : public ::testing::TestWithParam<WalkOff> {};

}  // namespace

// The player taps the winning flip and leaves the lock's volume while the
// pair still turns: the lock opens all the same, closes its close-up and
// raises its unlocked event, whose listener opens the door.
TEST_P(WinningFlipThenGone, TheLockStillOpensAndTheDoorSwings) {
  ItemsFixture f;
  LockScene s(f, {1, 2, 3, 5, 4});
  f.interact->IsPressed = true;
  f.Steps(1);
  f.interact->IsPressed = false;
  ASSERT_TRUE(s.lock->Interacting);
  s.lock->FlipCandies(3);
  if (GetParam().joystick) {
    f.rig.Push({0, -1});
  } else {
    f.rig.player->GetTransform().SetPosition({5, 0.02f, -5});
  }
  f.Steps(20);
  ASSERT_EQ(s.lock->Player(), nullptr) << "still in the lock's volume a third of a second after the tap";
  ASSERT_TRUE(s.lock->isFlipping);
  f.rig.Release();
  f.Steps(300);
  EXPECT_TRUE(s.lock->IsUnlocked());
  EXPECT_EQ(s.unlocked, 1);
  EXPECT_FLOAT_EQ(s.door->Angle(), f.values.exitOpenAngle);
  EXPECT_FALSE(s.lock->Interacting);
  EXPECT_FALSE(s.lock->viewCamera->ActiveSelf());
  EXPECT_FALSE(f.rig.player->puzzletPanel->ActiveSelf());
  EXPECT_FALSE(f.rig.player->IsBlind);
  // Once open the lock takes no one back.
  f.rig.player->GetTransform().SetPosition({0, 0.02f, 0});
  f.Steps(5);
  EXPECT_EQ(s.lock->Player(), nullptr);
  s.lock->Unlock();
  f.Steps(200);
  EXPECT_EQ(s.unlocked, 1);
}

INSTANTIATE_TEST_SUITE_P(Leaving, WinningFlipThenGone,
                         ::testing::Values(WalkOff{"WalksAway", true}, WalkOff{"TakenAway", false}),
                         [](const ::testing::TestParamInfo<WalkOff>& i) { return std::string(i.param.name); });

// Candies may be flipped before all five are in: a pair beside an empty
// place moves only its own candy, never one two places off.
TEST(CandyLockTest, AFlipBesideAnEmptyPlaceTakesOnlyTheNeighbouringCandy) {
  ItemsFixture f;
  LockScene s(f, {1, 2, 3});
  f.interact->IsPressed = true;
  f.Steps(1);
  f.interact->IsPressed = false;
  auto place = [&](int i) { return s.lock->checkers[static_cast<std::size_t>(i)]->slotPlace->Position(); };
  auto at = [&](const Candy* c, int i) { return engine::math::Distance(c->transform().Position(), place(i)) < 1e-3f; };
  // Places 0 1 2 hold candies 0 1 2. Pair 2 moves candy 2 into the empty
  // place 3; then pair 1, beside the now empty place 2, moves candy 1 only.
  s.lock->FlipCandies(2);
  f.Steps(70);
  ASSERT_TRUE(at(s.candies[2], 3));
  s.lock->FlipCandies(1);
  f.Steps(70);
  EXPECT_TRUE(at(s.candies[0], 0));
  EXPECT_TRUE(at(s.candies[1], 2));
  EXPECT_TRUE(at(s.candies[2], 3));
  EXPECT_TRUE(s.lock->checkers[1]->IsEmpty());
  // Both ends of the row: a pair with nothing on one side or both.
  s.lock->FlipCandies(3);
  f.Steps(70);
  s.lock->FlipCandies(0);
  f.Steps(70);
  EXPECT_TRUE(at(s.candies[0], 1));
  EXPECT_TRUE(at(s.candies[1], 2));
  EXPECT_TRUE(at(s.candies[2], 4));
}
