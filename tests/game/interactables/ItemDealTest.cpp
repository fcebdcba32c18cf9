/*
 * Runs the item manager's deal on a stock of cabinets, candies, clocks and time values. Stock
 * fills the manager's lists and seeds the shared random generator, then stepping the world carries
 * the deal on frame by frame: time values to candies, surplus cabinets off, candies into cabinets,
 * clocks onto the places of the cabinets switched off. The tests read the result back from the
 * objects and from what is left in the lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/MeshRenderer.hpp"
#include "engine/core/Random.hpp"
#include "game/art/ItemArt.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "tests/game/interactables/ItemsFixture.hpp"
#include "support/TestKeysOn.hpp"

namespace {

// Keeps the test's own pointers in build order, because the manager's lists shrink as the deal
// takes from them.
struct Deal {
  std::vector<Cabinet*> cabinets;
  std::vector<Candy*> candies;
  std::vector<Clock*> clocks;
};

// `cabinets` cabinets in a row of cells, five candies, `clocks` clocks and
// the time values 1 to `values`, dealt from `seed`.
Deal Stock(ItemsFixture& f, int cabinets, int clocks, int values, uint32_t seed) {
  Deal d;
  {
    engine::World::BuildScope build(f.world);
    auto& room = f.world.CreateObject("Room");
    auto& holder = f.world.CreateObject("Holder");
    for (int i = 0; i < cabinets; ++i) {
      d.cabinets.push_back(&BuildCabinet(f.world, room.transform(), {2.0f * i, 0, 5}, MazeDirection::East, f.values));
    }
    for (int i = 0; i < kCandyCount; ++i) d.candies.push_back(&BuildCandy(f.world, holder.transform(), i));
    for (int i = 0; i < clocks; ++i) d.clocks.push_back(&BuildClock(f.world, holder.transform(), i + 1, f.values));
  }
  // The lists must be full before the first world step, since that step already deals the time
  // values.
  ItemManager& m = *f.manager;
  for (auto* c : d.cabinets) m.cabines.push_back(*c);
  for (auto* c : d.candies) m.candies.push_back(*c);
  for (auto* c : d.clocks) m.clocks.push_back(*c);
  m.timeValues.clear();
  for (int v = 1; v <= values; ++v) m.timeValues.push_back(v);
  // Seeding comes after all the building, so numbers drawn while objects are made cannot shift the
  // deal.
  engine::Random::Shared().Seed(seed);
  return d;
}

// Gives null while no cabinet holds the candy, which the tests use to tell that the candies are
// not in yet.
Cabinet* HolderOf(const Deal& d, const Candy* candy) {
  for (auto* c : d.cabinets) {
    if (c->candy.Get() == candy) return c;
  }
  return nullptr;
}

}  // namespace

TEST(ItemDealTest, CandiesGetDistinctValuesAndCabinetsAndEachAClockWhereACabinetWas) {
  ItemsFixture f;
  // Twelve cabinets with room for seven means five go off, one for each candy's clock.
  f.manager->maxCabineCount = 7;
  Deal d = Stock(f, 12, 6, 7, 3);
  f.Steps(5);
  ASSERT_TRUE(f.manager->IsDealt());

  std::set<int> values;
  std::set<Cabinet*> holders;
  for (const Candy* candy : d.candies) {
    EXPECT_GE(candy->timeIndex, 1);
    EXPECT_LE(candy->timeIndex, 7);
    values.insert(candy->timeIndex);
    Cabinet* holder = HolderOf(d, candy);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->sceneObject().ActiveSelf());
    holders.insert(holder);
  }
  EXPECT_EQ(values.size(), 5u);
  EXPECT_EQ(holders.size(), 5u);
  const auto off = std::count_if(d.cabinets.begin(), d.cabinets.end(),
                                 [](Cabinet* c) { return !c->sceneObject().ActiveSelf(); });
  EXPECT_EQ(off, 5);

  // Each candy's clock: in its colour, at its time, on a switched-off
  // cabinet's place and under its root.
  std::set<const engine::Transform*> roots;
  for (const Candy* candy : d.candies) {
    const Clock* clock = nullptr;
    for (const Clock* c : d.clocks) {
      // The colour match is by identity: the clock's arrow must share the candy's very material.
      // With six clocks and five candies, one clock matches none.
      if (c->hintArrow->material() == candy->material) clock = c;
    }
    ASSERT_NE(clock, nullptr) << candy->name();
    // Time values start at 1 and the table at 0, so value 3 reads entry 2. The sign turns over: an
    // entry of -90 puts the hand at +90.
    const engine::Quat hand = engine::math::Euler(0, -f.values.hintDegrees[static_cast<std::size_t>(candy->timeIndex - 1)], 0);
    EXPECT_LT(engine::math::Angle(clock->minutes->LocalRotation(), hand), 0.01f);
    const Cabinet* spot = nullptr;
    for (const Cabinet* c : d.cabinets) {
      // The clock hangs under the cabinet's root, not the cabinet itself, so switching the cabinet
      // off leaves the clock showing.
      if (clock->transform().Parent() == c->root.Get()) spot = c;
    }
    ASSERT_NE(spot, nullptr);
    EXPECT_FALSE(spot->sceneObject().ActiveSelf());
    EXPECT_LT(engine::math::Distance(clock->transform().Position(), spot->transform().Position() + engine::Vec3(0, 0.1f, 0)),
              1e-4f);
    EXPECT_LT(engine::math::Angle(clock->transform().Forward(), spot->transform().Forward()), 0.01f);
    roots.insert(clock->transform().Parent());
  }
  EXPECT_EQ(roots.size(), 5u);
  // What was not dealt stays listed.
  EXPECT_EQ(f.manager->cabines.size(), 2u);
  // Of twelve cabinets five went off and five were filled, leaving two. The five switched off were
  // all used up by clocks, one of six clocks is spare, and two of seven time values remain.
  EXPECT_EQ(f.manager->disabledCabines.size(), 0u);
  EXPECT_EQ(f.manager->clocks.size(), 1u);
  EXPECT_EQ(f.manager->timeValues.size(), 2u);
}

TEST(ItemDealTest, TheDealTakesOneStepAFrameAndTheSameSeedDealsTheSame) {
  std::vector<int> first, second;
  // Each pass builds a fresh world and stocks it with the same seed, so only the seed can make the
  // two lists agree.
  for (auto* out : {&first, &second}) {
    ItemsFixture f;
    f.manager->maxCabineCount = 7;
    Deal d = Stock(f, 12, 5, 5, 11);
    f.Steps(1);  // values dealt, nothing else yet
    EXPECT_NE(d.candies[0]->timeIndex, 0);
    EXPECT_EQ(f.manager->disabledCabines.size(), 0u);
    f.Steps(1);  // cabinets off
    EXPECT_EQ(f.manager->disabledCabines.size(), 5u);
    EXPECT_EQ(HolderOf(d, d.candies[0]), nullptr);
    f.Steps(2);
    for (const Candy* c : d.candies) {
      out->push_back(c->timeIndex);
      // Cabinets are recorded by index because their addresses differ between the two worlds. A
      // candy without a cabinet would give 12, the end of the row.
      out->push_back(static_cast<int>(std::find(d.cabinets.begin(), d.cabinets.end(), HolderOf(d, c)) - d.cabinets.begin()));
    }
  }
  EXPECT_EQ(first, second);
}

TEST(ItemDealTest, WithNoCabinetsToSpareNoneIsSwitchedOffAndTheCandiesStillGoIn) {
  ItemsFixture f;
  // Six cabinets with a limit of six leave no surplus, while five candies still find a cabinet
  // each.
  f.manager->maxCabineCount = 6;
  Deal d = Stock(f, 6, 5, 5, 5);
  f.Steps(5);
  for (auto* c : d.cabinets) EXPECT_TRUE(c->sceneObject().ActiveSelf());
  for (const Candy* c : d.candies) EXPECT_NE(HolderOf(d, c), nullptr);
  // No switched-off cabinet for a clock: the deal stops there.
  EXPECT_FALSE(f.manager->IsDealt());
}

TEST(ItemDealTest, KeyPPutsEveryCandyIntoTheInventory) {
  const TestKeysOn testKeys;
  ItemsFixture f;
  f.manager->maxCabineCount = 7;
  Deal d = Stock(f, 12, 5, 5, 2);
  f.Steps(5);
  f.Key(engine::Key::P);
  // The count is asserted first because the loop indexes five entries of the list. They must come
  // in build order, whichever cabinets the candies were dealt to.
  ASSERT_EQ(f.inventory->CandiesCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.inventory->collectedItems[static_cast<std::size_t>(i)].Get(), d.candies[static_cast<std::size_t>(i)]);
}
