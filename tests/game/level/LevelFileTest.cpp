/*
 * Pins down what ParseLevel and ReadLevelFile make of a level: good texts are compared value by
 * value, and bad ones have to be refused with the expected place and reason. Most refusals are
 * tables of cases passed to RefusedWith, each pairing a text with the message it should give.
 * Where a test reads real paths or needs its own file name, it catches LevelFileError itself. The
 * tests share constant text but no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LevelRefusal.hpp"
#include "game/level/LevelFile.hpp"

namespace {

// A maze of 3 x 2 cells in which A is an L-shaped room. It names no start, so the centre cell [1,
// 1] is used; that cell is in A, which matters because a start inside the hidden room C would be
// refused.
const char* kLaidOut = R"({
  "name": "test",
  "components": {"GameManager": {"hideRooms": true, "playerLifes": 3}, "MazeDoor": {"hearDistance": 5},
                 "MovePad": {"dragRadius": 48}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "wallVariants": ["plain", "beam"],
  "layout": {
    "rows": ["AAB",
             "CAB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}, {"id": "C", "settings": 1}],
    "doors": [[[1, 1], [2, 1]], [[0, 0], [1, 0]]],
    "roomsToHide": ["C"]
  }
})";

}  // namespace

TEST(LevelFileTest, ReadsALaidOutLevel) {
  LevelData level = ParseLevel(kLaidOut, "test.json");
  EXPECT_EQ(level.gameManager.playerLifes, 3);
  // A layout replaces the grown maze, so CreateLevel has to stay false; a file that gives both is
  // refused in the table below.
  EXPECT_FALSE(level.gameManager.CreateLevel);
  EXPECT_FLOAT_EQ(level.door.hearDistance, 5);
  EXPECT_FLOAT_EQ(level.movePad.dragRadius, 48);
  EXPECT_FLOAT_EQ(level.maze.doorProbability, 0.1f);  // the code's default
  ASSERT_TRUE(level.layout);
  // The file sets no Maze.size, so this comes from the rows: three letters wide and two rows deep.
  EXPECT_EQ(level.maze.size, IntVector2(3, 2));
  const LevelLayout& l = *level.layout;
  // An ASSERT, because the lines below index the rooms up to 2.
  ASSERT_EQ(l.rooms.size(), 3u);
  // North row first: "AAB" is z = 1.
  EXPECT_EQ(l.rooms[0].cells, (std::vector<IntVector2>{{0, 1}, {1, 1}, {1, 0}}));
  // "CAB" is the last row and so z = 0, which puts its first letter at [0, 0].
  EXPECT_EQ(l.rooms[2].cells, (std::vector<IntVector2>{{0, 0}}));
  // Indexed by x and then z: cell [2, 0] is the B at the end of "CAB", and B is at index 1 in the
  // list of rooms.
  EXPECT_EQ(l.roomOf[2][0], 1);
  // The letters in the file become indices into the rooms, so "C" turns into 2.
  EXPECT_EQ(l.roomsToHide, (std::vector<int>{2}));
  EXPECT_EQ(l.doors.size(), 2u);
}

// Most cases on component values set CreateLevel to true, because a file with neither that nor a
// layout is refused for the lack of one, as the `{}` case shows. The misspelt keys need no such
// help: they are expected to be reported ahead of the missing layout.
TEST(LevelFileTest, RefusesMalformedFilesWithThePlaceAndReason) {
  struct Case {
    const char* text;
    // Part of the expected message, holding the place, the reason or both.
    const char* message;
  } cases[] = {
      {"{", "bad.json: not valid JSON"},
      {R"({"components": {"Maze": {"sise": [2, 2]}}})", "bad.json: components.Maze.sise: unknown key"},
      {R"({"components": {"MovePad": {"radius": 32}}})", "components.MovePad.radius: unknown key"},
      {R"({"components": {"MovePad": {"dragRadius": 0}}})", "components.MovePad.dragRadius: expected a number from 1"},
      {R"({"colour": 1})", "bad.json: colour: unknown key"},
      {R"({"components": {"GameManager": {"CreateLevel": "yes"}}})", "components.GameManager.CreateLevel: expected true or false"},
      {R"({"components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [0, 3]}}})", "components.Maze.size: expected the size in cells as [x, z] of whole numbers from 1 to 256, not [0,3]"},
      {R"({"components": {"GameManager": {"CreateLevel": true}, "Maze": {"doorProbability": 2}}})", "doorProbability: expected a number from 0 to 1"},
      {R"({"components": {"GameManager": {"CreateLevel": true}}, "roomSettings": [{"floor": "red"}]})", "roomSettings[0].floor: expected a colour"},
      {R"({"components": {"GameManager": {"CreateLevel": true}}, "wallVariants": ["glass"]})", "wallVariants[0]: expected one of plain"},
      {R"({})", "needs a layout"},
      {R"({"layout": {"rows": ["AB", "A"], "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}]}})", "layout.rows[1]: has 1 cells; every row needs 2"},
      {R"({"components": {"Maze": {"size": [3, 2]}}, "layout": {"rows": ["AA", "AA"], "rooms": [{"id": "A", "settings": 0}]}})", "the rows make a maze of 2 x 2 cells, but components.Maze.size is [3, 2]"},
      {R"({"layout": {"rows": ["AX"], "rooms": [{"id": "A", "settings": 0}]}})", "names room 'X', which layout.rooms does not list"},
      {R"({"layout": {"rows": ["ABA"], "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}]}})", "room 'A' is split in two: cell [2, 0]"},
      {R"({"layout": {"rows": ["AB"], "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 3}]}})", "layout.rooms[1].settings: expected a whole number from 0 to 0"},
      {R"({"layout": {"rows": ["AB", "AB"], "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}], "doors": [[[0, 0], [1, 1]]]}})", "layout.doors[0]: cells [0, 0] and [1, 1] are not neighbours"},
      {R"({"layout": {"rows": ["AB"], "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}], "doors": [[[0, 0], [5, 0]]]}})", "cell [5, 0] is outside the maze"},
      {R"({"layout": {"rows": ["A"], "rooms": [{"id": "A", "settings": 0}], "roomsToHide": ["Q"]}})", "layout.roomsToHide[0]: expected the letter of a room"},
      {R"({"components": {"GameManager": {"CreateLevel": true}}, "layout": {"rows": ["A"], "rooms": [{"id": "A", "settings": 0}]}})", "cannot also set components.GameManager.CreateLevel"},
  };
  for (const Case& c : cases) EXPECT_TRUE(RefusedWith(c.text, c.message));
}

TEST(LevelFileTest, AFileThatIsNoLevelSaysWhatItIs) {
  // A relative path is looked up from the working directory, and the refusal spells out the full
  // path it tried. The expected text is therefore built at run time.
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"/nonexistent/level.json", "/nonexistent/level.json: not found"},
      {"no-such-level.json", "no-such-level.json: not found (looked for " + here + "/no-such-level.json)"},
      {"/tmp", "/tmp: is a folder, not a level file"},
      {"/dev/zero", "/dev/zero: is larger than 1 MB, far more than any level"},
  };
  // /dev/zero is the case to watch: it has no end, so the reader has to stop at its size limit
  // while reading, or this loop would not finish.
  for (const Case& c : cases) {
    try {
      ReadLevelFile(c.path);
      // Records the failure without leaving the test, so the remaining paths are still tried.
      ADD_FAILURE() << "read: " << c.path;
    } catch (const LevelFileError& e) {
      // Compares the whole message, so any text added before or after it fails the test too.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(LevelFileTest, ReadsThePlayersValuesStartAndExit) {
  LevelData level = ParseLevel(R"({
    "components": {"PlayerMovement": {"moveSpeed": 2.5, "turnSpeed": 8},
                   "PlayerCamera": {"offsets": [0, 5, -1], "fadeOutDelay": 0.25}},
    "layout": {"rows": ["AB", "AB"], "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}],
               "start": [0, 1], "exit": {"cell": [1, 0], "side": "east"}}
  })", "test.json");
  // Only some of each component's keys are given. Those have to be read, while the others, such as
  // acceleration and followSpeed, keep their defaults.
  EXPECT_FLOAT_EQ(level.player.moveSpeed, 2.5f);
  EXPECT_FLOAT_EQ(level.player.acceleration, 10);  // the code's defaults stay
  EXPECT_FLOAT_EQ(level.player.turnSpeed, 8);
  EXPECT_EQ(level.camera.offsets, engine::Vec3(0, 5, -1));
  EXPECT_FLOAT_EQ(level.camera.followSpeed, 1.5f);
  EXPECT_FLOAT_EQ(level.camera.fadeOutDelay, 0.25f);
  EXPECT_EQ(level.layout->start, IntVector2(0, 1));
  // An ASSERT, because the lines below dereference the exit.
  ASSERT_TRUE(level.layout->exit);
  EXPECT_EQ(level.layout->exit->cell, IntVector2(1, 0));
  EXPECT_EQ(level.layout->exit->side, MazeDirection::East);

  // Left out: the centre cell, and no way out.
  LevelData bare = ParseLevel(R"({"layout": {"rows": ["AAA", "AAA"], "rooms": [{"id": "A", "settings": 0}]}})", "t.json");
  // The centre is half of each side in whole numbers: 3 / 2 gives 1 and 2 / 2 gives 1.
  EXPECT_EQ(bare.layout->start, IntVector2(1, 1));
  EXPECT_FALSE(bare.layout->exit);
}

TEST(LevelFileTest, RefusesAStartOrExitThatCannotWork) {
  // Two by two cells, with A at x = 0 and B at x = 1. The centre is then [1, 1], in B, so hiding B
  // refuses even a level that leaves its start out. The west side of [1, 0] borders on A, which is
  // why an exit there is not on the edge.
  const std::string rooms = R"("rows": ["AB", "AB"], "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}])";
  struct Case {
    // The keys that follow the rooms inside the layout, without a comma in front, as the loop adds
    // it.
    std::string layoutTail;
    const char* message;
  } cases[] = {
      {R"("start": [2, 0])", "layout.start: cell [2, 0] is outside the maze"},
      {R"("start": [1, 0], "roomsToHide": ["B"])", "layout.start: cell [1, 0] is in room 'B', which layout.roomsToHide hides"},
      {R"("roomsToHide": ["B"])", "layout.start: left out, so the centre cell [1, 1] is in room 'B'"},
      {R"("exit": [1, 0])", "layout.exit: expected an object"},
      {R"("exit": {"cell": [1, 0]})", "layout.exit: expected {\"cell\": [x, z], \"side\": ...}"},
      {R"("exit": {"cell": [1, 0], "side": "up"})", "layout.exit.side: expected one of north, east, south, west"},
      {R"("exit": {"cell": [1, 0], "side": "west"})", "layout.exit: the west side of cell [1, 0] is not on the edge of the maze"},
      {R"("exit": {"cell": [3, 0], "side": "east"})", "layout.exit.cell: cell [3, 0] is outside the maze"},
      {R"("exit": {"cell": [1, 0], "side": "east", "door": 1})", "layout.exit.door: unknown key"},
  };
  for (const Case& c : cases) {
    // None of these texts sets hideRooms, yet a start in a hidden room has to be refused, so these
    // cases also rely on rooms being hidden by default. The level accepted below turns that off.
    EXPECT_TRUE(RefusedWith(R"({"layout": {)" + rooms + ", " + c.layoutTail + "}}", c.message));
  }
  // A hidden start is fine when the level does not hide its rooms.
  EXPECT_NO_THROW(ParseLevel(R"({"components": {"GameManager": {"hideRooms": false}}, "layout": {)" + rooms +
                                 R"(, "start": [1, 0], "roomsToHide": ["B"]}})",
                             "ok.json"));
}

TEST(LevelFileTest, RefusesPlayerAndCameraValuesOutOfRange) {
  struct Case {
    // One component without the braces around it. The loop places it behind a GameManager that
    // sets CreateLevel, so the text needs no layout and the value under test is its one fault.
    const char* components;
    const char* message;
  } cases[] = {
      {R"("PlayerMovement": {"speed": 3})", "components.PlayerMovement.speed: unknown key"},
      {R"("PlayerMovement": {"moveSpeed": -1})", "components.PlayerMovement.moveSpeed: expected a number from 0 to 100"},
      {R"("PlayerCamera": {"offsets": [0, 4]})", "components.PlayerCamera.offsets: expected the offsets as [x, y, z]"},
      {R"("PlayerCamera": {"offsets": [0, "4", 1]})", "components.PlayerCamera.offsets: expected the offsets as [x, y, z]"},
      {R"("PlayerCamera": {"offsets": [0, -4, 1]})", "components.PlayerCamera.offsets: expected the camera above the player"},
      {R"("PlayerCamera": {"followSpeed": -1})", "components.PlayerCamera.followSpeed: expected a number from 0"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RefusedWith(std::string(R"({"components": {"GameManager": {"CreateLevel": true}, )") + c.components + "}}",
                            c.message));
  }
}

// Numbers the parser or the game's types cannot hold are refused with their
// place, never aborting the program or wrapping into a small value.
TEST(LevelFileTest, RefusesNumbersBeyondWhatTheirFieldHolds) {
  // Left open on purpose: a case adds its component and then two more closing braces, for
  // "components" and for the document. The cases on GameManager's own values give that object
  // again and repeat CreateLevel, so that the second one is complete by itself.
  const std::string generated = R"({"components": {"GameManager": {"CreateLevel": true}, )";
  // Also left open, needing one brace for the layout and one for the document.
  const std::string layout = R"({"layout": {"rows": ["AB", "AB"], "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}], )";
  struct Case {
    // Several numbers are chosen so that cutting them to 32 bits would give an acceptable value:
    // 4294967298 is 2^32 + 2 and would become 2, 4294967297 would become 1, and
    // -9223372036854775808 would become 0. As a seed, 18446744073709551615 would turn into -1,
    // which is in range. 1e999 is too large even for a double, while 1e300 fits a double but not a
    // float.
    std::string text;
    const char* message;
  } cases[] = {
      {generated + R"("MazeDoor": {"hearDistance": 1e999}}})", "bad.json: components.MazeDoor.hearDistance: the number '1e999' is out of range"},
      {generated + R"("RipperAI": {"laughDelay": [4, -1e999]}}})", "bad.json: components.RipperAI.laughDelay[1]: the number '-1e999' is out of range"},
      {layout + R"("doors": [[[0, 0], [1, 0]], [[0, 1], [1, 1e400]]]}})", "bad.json: layout.doors[1][1][1]: the number '1e400' is out of range"},
      {generated + R"("Maze": {"size": [4294967298, 3]}}})", "components.Maze.size: expected the size in cells as [x, z] of whole numbers from 1 to 256, not [4294967298,3]"},
      {generated + R"("Maze": {"size": [18446744073709551615, 3]}}})", "components.Maze.size: expected the size in cells as [x, z] of whole numbers from 1 to 256"},
      {generated + R"("GameManager": {"CreateLevel": true, "playerLifes": 4294967297}}})", "components.GameManager.playerLifes: expected a whole number from 0 to 99, not 4294967297"},
      {generated + R"("GameManager": {"CreateLevel": true, "randomSeed": 18446744073709551615}}})", "components.GameManager.randomSeed: expected a whole number from -2147483648 to 2147483647"},
      {generated + R"("NoizeVizualisator": {"waves": -9223372036854775808}}})", "components.NoizeVizualisator.waves: expected a whole number from 0 to 256"},
      {generated + R"("NoizeVizualisator": {"waves": 1e2}}})", "components.NoizeVizualisator.waves: expected a whole number, not 100.0"},
      {generated + R"("PlayerCamera": {"offsets": [0, 1e300, 0]}}})", "components.PlayerCamera.offsets: expected [x, y, z] each from -100 to 100"},
      {generated + R"("FootSteps": {"stepSpeed": 1e300}}})", "components.FootSteps.stepSpeed: expected a number from 0 to 10, not 1e+300"},
      {layout + R"("start": [4294967297, 4294967299]}})", "layout.start: expected the start cell as [x, z] of whole numbers from 0 to 255, not [4294967297,4294967299]"},
      {layout + R"("exit": {"cell": [-1, 0], "side": "west"}}})", "layout.exit.cell: expected the exit cell as [x, z] of whole numbers from 0 to 255"},
      // Refused without writing the value out, which would recurse as deep.
      {generated + R"("MazeDoor": {"hearDistance": )" + std::string(20, '[') + std::string(20, ']') + "}}}",
       "components.MazeDoor.hearDistance: expected a number, not a list"},
      {generated + R"("NoizeVizualisator": {"waves": {"a": )" + std::string(20, '[') + std::string(20, ']') + "}}}}",
       "components.NoizeVizualisator.waves: expected a whole number, not an object"},
  };
  for (const Case& c : cases) EXPECT_TRUE(RefusedWith(c.text, c.message));
}

// Whatever a file holds, its refusal is one short line that quotes little
// of it and nothing a terminal would act on, and is found before the file
// costs much: a level is a few kilobytes and nests five deep.
TEST(LevelFileTest, ANastyFileIsRefusedInOneShortCleanLine) {
  const std::string generated = R"({"components": {"GameManager": {"CreateLevel": true}, )";
  struct Case {
    // Printed when a case fails, in place of the text, which can be a megabyte long or hold
    // control characters.
    const char* name;
    // The cases with control or invalid bytes use ordinary string literals, not raw ones, so that
    // \x1b and \xff become real bytes in the text. The million brackets have to get past the size
    // limit, as the refusal expected for them is about nesting.
    std::string text;
    // For long input this holds just the start or the end of what is quoted, such as the last few
    // k's and "..." of the 3 000-byte key, which shows that the quote was cut short.
    std::string message;
  } cases[] = {
      {"a million '['", std::string(1000000, '['), "lists and objects nest more than 32 deep"},
      {"deep inside a value", generated + R"("MazeDoor": {"hearDistance": )" + std::string(40, '['),
       "components.MazeDoor.hearDistance[0][0]"},
      {"more than a megabyte", std::string(kMaxLevelFileBytes + 1, ' '), "is larger than 1 MB"},
      {"a 100 000-digit number", generated + R"("MazeDoor": {"hearDistance": 1)" + std::string(100000, '0') + "}}}",
       "components.MazeDoor.hearDistance: the number '1000000000"},
      {"a 3 000-byte key", R"({")" + std::string(3000, 'k') + R"(": 1})", "kkkkkkkkk...: unknown key"},
      {"a string never closed", R"({"name": ")" + std::string(885000, 'a'), "missing closing quote; last read: '\"aaaa"},
      {"a terminal's escape in a string", "{\"name\": \"a\x1b]0;title\x07\"}", "control character U+001B (ESC)"},
      {"DEL and C1 controls in a key", "{\"\x7fk\xc2\x9b\": 1}", "bad.json: \\x7fk\\xc2\\x9b: unknown key"},
      {"invalid UTF-8", "{\"name\": \"\xff\xfe\"}", "ill-formed UTF-8 byte; last read: '\"\\xff'"},
  };
  for (const Case& c : cases) EXPECT_TRUE(RefusedWith(c.text, c.message)) << c.name;
}

// One limit for every maze: a layout may be as large as a grown maze, and
// no larger.
TEST(LevelFileTest, ALayoutHasAtMostAsManyCellsASideAsAGrownMaze) {
  // Builds a level with a single room A of the given width and depth, so that nothing but its size
  // can be at fault.
  auto layoutOf = [](std::size_t width, std::size_t depth) {
    std::string rows;
    // Each row after the first gets a comma in front: a width of 2 and a depth of 2 give "AA",
    // "AA".
    for (std::size_t i = 0; i < depth; ++i) rows += (i ? ", \"" : "\"") + std::string(width, 'A') + "\"";
    return R"({"layout": {"rows": [)" + rows + R"(], "rooms": [{"id": "A", "settings": 0}]}})";
  };
  // Each axis is taken to the limit by itself, here and in the next line, so a check that covers
  // one side or swaps the two would show.
  EXPECT_EQ(ParseLevel(layoutOf(kMaxMazeSide, 2), "ok.json").maze.size, IntVector2(kMaxMazeSide, 2));
  EXPECT_EQ(ParseLevel(layoutOf(3, kMaxMazeSide), "ok.json").maze.size, IntVector2(3, kMaxMazeSide));
  // One cell too many on either side, then both sides far over. The first pair spells out its type
  // so that the others can be plain braces. At 1000 x 1000 the text is just over 1,000,000 bytes
  // and still has to be refused for its rows.
  for (auto [w, d] : {std::pair<std::size_t, std::size_t>{kMaxMazeSide + 1, 2}, {2, kMaxMazeSide + 1}, {1000, 1000}}) {
    try {
      ParseLevel(layoutOf(w, d), "big.json");
      ADD_FAILURE() << w << " x " << d << " accepted";
    } catch (const LevelFileError& e) {
      // The 256 is written out here while the sizes above come from kMaxMazeSide, so changing that
      // constant means changing this text as well.
      EXPECT_NE(std::string(e.what()).find("big.json: layout.rows: the rows make a maze of " + std::to_string(w) + " x " +
                                           std::to_string(d) + " cells; a maze has at most 256 cells on each side"),
                std::string::npos)
          << e.what();
    }
  }
}
