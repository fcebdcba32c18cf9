/*
 * Checks how a level file's cabinets, lock and item values are read, and how faulty ones are
 * refused. Level() assembles a whole document from fragments: kSmall goes in as its components,
 * while kLock and Cabinets(n) go in at the end of its layout. The first test loads a good
 * combination, and the second changes one thing about it per case, so that the place named in the
 * refusal can be traced to that change.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/LevelRefusal.hpp"
#include "game/level/LevelFile.hpp"

namespace {

// A 4 x 2 layout of two rooms with a door, the exit in the north-east
// corner cell and `items` spliced into its layout.
std::string Level(const std::string& items, const std::string& components = "") {
  // The fragments are joined as plain text, so they carry their own commas: `components` has to
  // end with one, as "layout" follows it, and `items` has to begin with one, as it follows the
  // exit.
  return R"({)" + components + R"("layout": {
    "rows": ["AABB",
             "AABB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}],
    "doors": [[[1, 0], [2, 0]]],
    "start": [0, 0],
    "exit": {"cell": [3, 1], "side": "north"})" +
         items + "}}";
}

// Six cabinets: one for each of the five candies and the one left over
// for nothing, with maxCabineCount at its least (5) they leave one clock.
const char* kSmall = R"("components": {"ItemManager": {"maxCabineCount": 5}},)";
// Takes the first n of ten different spots, so n may be at most 10. Nine of them stand on the
// outer edge; [1, 1] east stands on the inner wall between the rooms, whose door is in the other
// row. The exit cell [3, 1] is left free for the lock.
std::string Cabinets(int n) {
  static const char* spots[] = {R"({"cell": [0, 0], "side": "south"})", R"({"cell": [0, 0], "side": "west"})",
                                R"({"cell": [0, 1], "side": "north"})", R"({"cell": [1, 1], "side": "north"})",
                                R"({"cell": [1, 0], "side": "south"})", R"({"cell": [2, 0], "side": "south"})",
                                R"({"cell": [3, 0], "side": "south"})", R"({"cell": [2, 1], "side": "north"})",
                                R"({"cell": [1, 1], "side": "east"})", R"({"cell": [3, 0], "side": "east"})"};
  std::string s = R"(, "cabinets": [)";
  for (int i = 0; i < n; ++i) s += std::string(i ? ", " : "") + spots[i];
  return s + "]";
}
// In the exit's cell but on its east side, since the exit itself takes the north side.
const char* kLock = R"(, "lock": {"cell": [3, 1], "side": "east"})";

}  // namespace

TEST(ItemLevelFileTest, ReadsTheCabinetsTheLockAndTheItemValues) {
  const LevelData level = ParseLevel(Level(kLock + Cabinets(10), kSmall), "items.json");
  // An ASSERT, because the next line dereferences the optional; the one on the cabinet count
  // likewise guards the index below it.
  ASSERT_TRUE(level.layout->lock);
  EXPECT_EQ(level.layout->lock->side, MazeDirection::East);
  ASSERT_EQ(level.layout->cabinets.size(), 10u);
  EXPECT_EQ(level.layout->cabinets[1].cell, IntVector2(0, 0));
  EXPECT_EQ(level.layout->cabinets[1].side, MazeDirection::West);
  EXPECT_EQ(level.items.maxCabineCount, 5);
}

TEST(ItemLevelFileTest, RefusesItemsThatCannotBeDealtOrStood) {
  struct Case {
    const char* name;
    std::string text;
    // The JSON path that the refusal has to name. The check adds a colon after it, so "layout" is
    // not satisfied by a message about "layout.cabinets".
    const char* place;
  };
  // Ten cabinets load with kSmall and nine are too few. The cases with one bad cabinet therefore
  // cut the closing bracket off Cabinets(9) and append a tenth: the count is then right, and the
  // fault sits at index 9. In the last case the time value 9 has no match among five hintDegrees.
  const Case cases[] = {
      {"too few cabinets", Level(kLock + Cabinets(9), kSmall), "layout.cabinets"},
      {"cabinets with no lock", Level(Cabinets(10), kSmall), "layout"},
      {"a cabinet on the door", Level(kLock + Cabinets(9) .substr(0, Cabinets(9).size() - 1) +
                                          R"(, {"cell": [1, 0], "side": "east"}])", kSmall),
       "layout.cabinets[9]"},
      {"a cabinet open to its room", Level(kLock + Cabinets(9).substr(0, Cabinets(9).size() - 1) +
                                               R"(, {"cell": [0, 0], "side": "east"}])", kSmall),
       "layout.cabinets[9]"},
      {"two cabinets on one spot", Level(kLock + Cabinets(9).substr(0, Cabinets(9).size() - 1) +
                                             R"(, {"cell": [0, 0], "side": "south"}])", kSmall),
       "layout.cabinets[9]"},
      {"the lock outside the exit cell", Level(R"(, "lock": {"cell": [2, 1], "side": "north"})" + Cabinets(10), kSmall),
       "layout.lock"},
      {"the lock on the way out", Level(R"(, "lock": {"cell": [3, 1], "side": "north"})" + Cabinets(10), kSmall),
       "layout.lock.side"},
      {"a locker in a cabinet's cell",
       Level(kLock + Cabinets(10) + R"(, "lockers": [{"cell": [2, 0], "side": "south"}])", kSmall), "layout.lockers[0].cell"},
      {"four time values", Level(kLock + Cabinets(10), R"("components": {"ItemManager": {"maxCabineCount": 5, "timeValues": [1, 2, 3, 4]}},)"),
       "components.ItemManager.timeValues"},
      {"a time value without a hint",
       Level(kLock + Cabinets(10),
             R"("components": {"ItemManager": {"maxCabineCount": 5, "timeValues": [1, 2, 3, 4, 9]}, "Clock": {"hintDegrees": [1, 2, 3, 4, 5]}},)"),
       "components.ItemManager.timeValues"},
  };
  for (const Case& c : cases) EXPECT_TRUE(RefusedWith(c.text, std::string("items.json: ") + c.place + ":", "items.json")) << c.name;
}
