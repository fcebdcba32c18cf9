/*
 * Drives the fixture's five-slot inventory directly, with candies that no cabinet ever held. The
 * tests follow three things that change separately: the slots, the collectedItems list in order of
 * arrival, and CandiesCount, which goes up on adding and stays put on removing or cleaning. The
 * panel's content object is toggled by Open.
 */
#include <gtest/gtest.h>

#include "game/art/ItemArt.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "tests/game/interactables/ItemsFixture.hpp"

namespace {

std::vector<Candy*> Candies(ItemsFixture& f, int n) {
  engine::World::BuildScope build(f.world);
  auto& holder = f.world.CreateObject("Candies");
  std::vector<Candy*> c;
  // The index wraps at kCandyCount, so with n = 6 the last candy is built with index 0 again but
  // is still an object of its own.
  for (int i = 0; i < n; ++i) c.push_back(&BuildCandy(f.world, holder.transform(), i % kCandyCount));
  return c;
}

}  // namespace

TEST(InventoryTest, ItemsFillTheFirstFreeSlotsAndTheCountOnlyGrows) {
  ItemsFixture f;
  f.Steps(1);
  ASSERT_EQ(Inventory::instance, f.inventory);
  auto c = Candies(f, 6);
  Inventory& inv = *f.inventory;
  for (int i = 0; i < 5; ++i) inv.AddItem(*c[static_cast<std::size_t>(i)]);
  EXPECT_EQ(inv.CandiesCount, 5);
  // Full: the sixth is not listed, not counted.
  inv.AddItem(*c[5]);
  EXPECT_EQ(inv.CandiesCount, 5);
  EXPECT_EQ(inv.collectedItems.size(), 5u);

  inv.RemoveItem(*c[2]);
  EXPECT_TRUE(inv.slots[2]->IsEmpty());
  EXPECT_FALSE(inv.slots[2]->iconImage->enabled());
  // The list is down to four here, yet the count stays at five, and the next add makes it six.
  EXPECT_EQ(inv.CandiesCount, 5);
  // The next one takes the middle slot but arrives last in the list.
  inv.AddItem(*c[5]);
  EXPECT_EQ(inv.slots[2]->GetItem(), c[5]);
  EXPECT_EQ(inv.collectedItems.back().Get(), c[5]);
  EXPECT_EQ(inv.CandiesCount, 6);
  // Removing what it does not hold changes nothing.
  inv.RemoveItem(*c[2]);
  EXPECT_EQ(inv.collectedItems.size(), 5u);

  inv.CleanInventory();
  EXPECT_TRUE(inv.collectedItems.empty());
  for (const auto& s : inv.slots) EXPECT_TRUE(s->IsEmpty());
  EXPECT_EQ(inv.CandiesCount, 6);
}

TEST(InventoryTest, ThePanelOpensAndClosesInTurn) {
  ItemsFixture f;
  f.Steps(1);
  EXPECT_FALSE(f.inventory->content->ActiveSelf());
  f.inventory->Open();
  EXPECT_TRUE(f.inventory->content->ActiveSelf());
  f.inventory->Open();
  EXPECT_FALSE(f.inventory->content->ActiveSelf());
}
