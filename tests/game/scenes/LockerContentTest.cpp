// Where the level scenes put lockers and hide spots, and what a level file
// may say about them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/LevelRefusal.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/interactables/HideSpot.hpp"
#include "game/interactables/Interactable.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

namespace {

// The hide duration of 0.7 is read back from the lockers below, which shows that the component
// settings reach lockers placed while the maze grows.
const char* kGenerated = R"({
  "components": {"GameManager": {"CreateLevel": true},
                 "Maze": {"size": [8, 8], "generationStepDelay": 0, "doorProbability": 0.15},
                 "Locker": {"hideDuration": 0.7}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}]
})";

// Registration takes both levels, so this smallest layout only fills the second place; the test of
// the grown maze never loads it.
const char* kLaidOut = R"({"layout": {"rows": ["AA"], "rooms": [{"id": "A", "settings": 0}]}})";

// The cast gives null for a door, a passage or a missing edge alike, so only a real wall counts.
bool IsWall(const MazeCell& c, MazeDirection d) { return dynamic_cast<MazeWall*>(c.GetEdge(d)) != nullptr; }

}  // namespace

TEST(LockerContentTest, AGrownMazeHasALockerByAWallOfEveryRoomOfThreeCellsAndAHideSpotInItsCorner) {
  // Two seeds give two different mazes to check, each in a world of its own.
  for (uint32_t seed : {3u, 8u}) {
    SCOPED_TRACE(seed);
    RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ParseLevel(kLaidOut, "laid-out.json"));
    engine::Random::Shared().Seed(seed);
    engine::World world(engine::WorldOptions{1.0 / 60});
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kGeneratedLevelIndex);
    // The limit of 3000 steps keeps a maze that never completes from hanging the test; the
    // assertion after the loop then reports it.
    for (int i = 0; i < 3000 && !(Maze::instance && Maze::instance->isComplete); ++i) world.Step();
    ASSERT_TRUE(Maze::instance && Maze::instance->isComplete);
    world.RunFrames(2);
    const Vec3 start = PlayerMovement::instance->Position();
    int lockers = 0;
    for (const auto& r : Maze::instance->rooms) {
      MazeRoom& room = *r;
      int inRoom = 0;
      for (const auto& c : room.cells) {
        MazeCell& cell = *c;
        if (!cell.locker) continue;
        ++inRoom;
        // Cells are one unit wide, so being less than half a unit away on both axes means the same
        // cell. A neighbour's centre is a full unit off on one axis and passes.
        EXPECT_FALSE(std::fabs(cell.Position().x - start.x) < 0.5f && std::fabs(cell.Position().z - start.z) < 0.5f)
            << "a locker where the player stands";
        Locker& l = *cell.locker;
        EXPECT_FLOAT_EQ(l.hideDuration, 0.7f);
        // Alone in its cell: no cabinet, no lock.
        EXPECT_EQ(cell.sceneObject().GetComponentsInChildren<Interactable>(true).size(), 1u);
        // Its back to a wall; no door in its cell to swing into it.
        for (int d = 0; d < MazeDirections::Count; ++d) {
          const auto side = static_cast<MazeDirection>(d);
          EXPECT_EQ(dynamic_cast<MazeDoor*>(cell.GetEdge(side)), nullptr);
          const IntVector2 s = MazeDirections::ToIntVector2(side);
          // The dot product picks out the side behind the locker. For one facing north (0, 0, 1),
          // south gives -1, east and west give 0 and north gives 1, so only the south side has to
          // be a wall.
          if (glm::dot(Vec3(s.x, 0, s.z), l.FaceDirection()) < -0.5f) EXPECT_TRUE(IsWall(cell, side));
        }
        // The navigation mesh was built around it: its inside is carved
        // out, the point in front of its door is walkable.
        engine::NavMeshHit hit;
        // The last argument is how far the sample may stray. It is kept tiny so that walkable
        // floor elsewhere in the cell can neither stand in for the point before the door nor make
        // the inside look reachable.
        EXPECT_TRUE(engine::NavMesh::SamplePosition(cell.Position() + l.FaceDirection() * 0.2f, hit, 0.02f));
        EXPECT_FALSE(engine::NavMesh::SamplePosition(l.inPosition->Position(), hit, 0.05f));
      }
      EXPECT_LE(inRoom, 1);
      if (room.cells.size() < 3) EXPECT_EQ(inRoom, 0);
      lockers += inRoom;
      // The hide spot in a corner, looking out of it, in no locker's cell.
      if (!room.hideSpots.empty()) {
        // Asked for only when the room has hide spots, since a room may have none.
        HideSpot& spot = *room.GetHideSpot();
        // The cell is reached through the direct parent, so a hide spot has to hang right under
        // its cell's object for this lookup to work.
        MazeCell* cell = spot.sceneObject().transform().Parent()->sceneObject().GetComponent<MazeCell>();
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->locker.IsEmpty());
        EXPECT_EQ(cell->room.Get(), &room);
        EXPECT_NEAR(glm::length(spot.normal), 1, 1e-4f);
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(spot.Position(), hit, 0.02f));
      }
    }
    // Without this, a maze with no lockers at all would pass, as the checks inside the loop would
    // never run.
    EXPECT_GT(lockers, 0);
    engine::SceneManager::ClearRegistry();
  }
}

TEST(LockerContentTest, ALayoutsLockersAreCheckedWithThePlaceAndTheReason) {
  struct Case {
    const char* lockers;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {R"([{"cell": [0, 1], "side": "north"}])", nullptr},
      {R"([{"cell": [2, 0], "side": "east"}])", "layout.lockers[0].side: that side of cell [2, 0] is the way out"},
      {R"([{"cell": [1, 1], "side": "east"}])", "layout.lockers[0]: the east side of cell [1, 1] is a door, not a wall"},
      {R"([{"cell": [1, 0], "side": "south"}])", "layout.lockers[0].cell: cell [1, 0] is the player's start"},
      {R"([{"cell": [0, 0], "side": "west"}, {"cell": [0, 0], "side": "south"}])",
       "layout.lockers[1].cell: cell [0, 0] already has a locker"},
      {R"([{"cell": [0, 1], "side": "up"}])", "layout.lockers[0].side: expected one of north, east, south, west"},
      {R"([{"cell": [3, 1], "side": "north"}])", "layout.lockers[0].cell: cell [3, 1] is outside the maze"},
      {R"([{"cell": [0, 1]}])", "layout.lockers[0]: expected {\"cell\": [x, z], \"side\": ...}"},
      {R"({"cell": [0, 1]})", "layout.lockers: expected a list of lockers"},
  };
  // Only the lockers entry changes from case to case; the rest of the level stays valid, so a
  // refusal can come only from the locker. For instance, the east side of (1, 1) is refused
  // because the layout's one door leads from there to (2, 1).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lockers);
    // North row first:  A A B     a door from (1, 1) to (2, 1); B and A
    //                   A A B     meet behind a wall at (1, 0) - (2, 0).
    const std::string text = std::string(R"({"layout": {"rows": ["AAB", "AAB"],
      "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 0}],
      "doors": [[[1, 1], [2, 1]]], "start": [1, 0], "exit": {"cell": [2, 0], "side": "east"},
      "lockers": )") + c.lockers + "}}";
    if (!c.error) {
      const LevelData level = ParseLevel(text, "level.json");
      ASSERT_EQ(level.layout->lockers.size(), 1u);
      // The accepted case also checks the parsed values, so a locker that was read but put
      // elsewhere would fail.
      EXPECT_EQ(level.layout->lockers[0].cell, IntVector2(0, 1));
      EXPECT_EQ(level.layout->lockers[0].side, MazeDirection::North);
      continue;
    }
    // The name handed to the parser leads the message, ahead of the path to the faulty entry.
    EXPECT_TRUE(RefusedWith(text, std::string("level.json: ") + c.error, "level.json"));
  }
}

TEST(LockerContentTest, TheShippedCellarHasLockersInSeveralRoomsTheStartRoomAmongThem) {
  const LevelData cellar = ReadLevelFile("levels/cellar.json");
  ASSERT_TRUE(cellar.layout);
  // The table is indexed by x first and then z, the other way round from the rows of a level file,
  // where a line is one z.
  const auto roomOf = [&](IntVector2 c) {
    return cellar.layout->roomOf[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.z)];
  };
  // A set, so two lockers in one room count once and the number below is of rooms, not of lockers.
  std::set<int> rooms;
  for (const auto& l : cellar.layout->lockers) rooms.insert(roomOf(l.cell));
  EXPECT_GE(rooms.size(), 4u);
  EXPECT_EQ(rooms.count(roomOf(cellar.layout->start)), 1u);
}
