/*
 * Grows mazes from fixed seeds and checks what comes out: edges that agree from both sides, rooms
 * that match their settings, doors, names and positions. Most tests call Grow and then walk every
 * cell and its four sides. The draw order test steps the routine itself to count frames, and the
 * empty list test calls a single generation step directly. The shared random generator is global
 * state, so each run seeds it or depends only on the ranges drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <set>

#include "MazeFixture.hpp"

using engine::RandomDraw;

namespace {

// Flattens the grid one inner list after another. Empty references come out as null pointers, so a
// caller that doubts the grid has to check them.
std::vector<MazeCell*> AllCells(const Maze& m) {
  std::vector<MazeCell*> out;
  for (const auto& column : m.cells) {
    for (const auto& c : column) out.push_back(c.Get());
  }
  return out;
}

// A null edge counts as neither wall nor door, because the cast of a null pointer gives null. An
// edge that fails both tests is taken as an open passage.
bool IsWall(const MazeCellEdge* e) { return dynamic_cast<const MazeWall*>(e) != nullptr; }
bool IsDoor(const MazeCellEdge* e) { return dynamic_cast<const MazeDoor*>(e) != nullptr; }

}  // namespace

TEST(MazeGenerationTest, GrownMazesHoldTheirProperties) {
  struct Case {
    IntVector2 size;
    float doorProbability;
    int settings;
    uint32_t seed;
  } cases[] = {{{5, 5}, 0.3f, 3, 1}, {{8, 3}, 0.5f, 2, 2}, {{1, 6}, 0.2f, 4, 3}, {{7, 7}, 0.1f, 2, 4}};
  for (const Case& c : cases) {
    MazeFixture f(c.settings);
    Maze& m = f.Grow(c.size, c.doorProbability, c.seed);
    std::vector<MazeCell*> cells = AllCells(m);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(c.size.x * c.size.z));
    for (MazeCell* cell : cells) {
      ASSERT_NE(cell, nullptr);
      EXPECT_TRUE(cell->IsFullyInitialized());
      const auto& roomCells = cell->room->cells;
      // Membership has to hold in both directions: the cell names its room, and that room lists
      // the cell.
      EXPECT_NE(std::find(roomCells.begin(), roomCells.end(), engine::Ref<MazeCell>(cell)), roomCells.end());
      for (int d = 0; d < 4; ++d) {
        auto dir = static_cast<MazeDirection>(d);
        MazeCellEdge* e = cell->GetEdge(dir);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->cell.Get(), cell);
        EXPECT_EQ(e->direction, dir);
        IntVector2 t = cell->coordinates + MazeDirections::ToIntVector2(dir);
        // Beyond the border there is no cell to compare with, so the side must be a wall with an
        // empty far end, and the checks on the other half are skipped.
        if (!m.ContainsCoordinates(t)) {
          EXPECT_TRUE(IsWall(e));
          EXPECT_TRUE(e->otherCell.IsEmpty());
          continue;
        }
        MazeCell* other = m.GetCell(t);
        EXPECT_EQ(e->otherCell.Get(), other);
        // Both halves of a side are of one kind and point at each other.
        MazeCellEdge* back = other->GetEdge(MazeDirections::GetOpposite(dir));
        EXPECT_EQ(back->otherCell.Get(), cell);
        EXPECT_EQ(IsWall(e), IsWall(back));
        EXPECT_EQ(IsDoor(e), IsDoor(back));
        // Walls only between different settings; equal settings share a room.
        bool sameSettings = cell->room->settingsIndex == other->room->settingsIndex;
        if (IsWall(e)) EXPECT_FALSE(sameSettings);
        if (sameSettings) EXPECT_EQ(cell->room.Get(), other->room.Get());
      }
    }
    // Every cell is reached through passages and doors.
    std::set<MazeCell*> seen{cells[0]};
    std::deque<MazeCell*> open{cells[0]};
    while (!open.empty()) {
      MazeCell* c = open.front();
      open.pop_front();
      for (MazeCell* n : c->GetNeighbourCells()) {
        if (seen.insert(n).second) open.push_back(n);
      }
    }
    EXPECT_EQ(seen.size(), cells.size());
    // The room list holds each live room once, and every cell's room is in it.
    std::set<MazeRoom*> listed;
    // Inserting a room a second time returns false, which exposes a duplicate in the list.
    for (auto& r : m.rooms) EXPECT_TRUE(listed.insert(r.Get()).second);
    for (MazeCell* cell : cells) EXPECT_TRUE(listed.count(cell->room.Get()));
  }
}

TEST(MazeGenerationTest, CellsAreNamedAndCentredOnTheMaze) {
  MazeFixture f;
  Maze& m = f.Grow({4, 2}, 0.3f, 9);
  struct Case {
    IntVector2 at;
    engine::Vec3 local;
  } cases[] = {{{0, 0}, {-1.5f, 0, -0.5f}}, {{3, 1}, {1.5f, 0, 0.5f}}, {{2, 0}, {0.5f, 0, -0.5f}}};
  for (const Case& c : cases) {
    MazeCell* cell = m.GetCell(c.at);
    EXPECT_EQ(cell->name(), "Maze Cell " + std::to_string(c.at.x) + ", " + std::to_string(c.at.z));
    EXPECT_EQ(cell->transform().LocalPosition(), c.local);
    EXPECT_EQ(cell->transform().Parent(), &m.transform());
  }
}

// Even a door probability of 1 gives no door here, since all four sides lie on the border.
TEST(MazeGenerationTest, OneByOneGridIsOneWalledCell) {
  MazeFixture f;
  Maze& m = f.Grow({1, 1}, 1.0f, 5);
  MazeCell* cell = m.GetCell({0, 0});
  ASSERT_EQ(m.rooms.size(), 1u);
  EXPECT_EQ(cell->room->cells.size(), 1u);
  for (int d = 0; d < 4; ++d) {
    EXPECT_TRUE(IsWall(cell->GetEdge(static_cast<MazeDirection>(d))));
    EXPECT_TRUE(cell->GetEdge(static_cast<MazeDirection>(d))->otherCell.IsEmpty());
  }
  EXPECT_TRUE(cell->GetNeighbourCells().empty());
  // With no neighbours the flag decides the outcome: false lets the empty list raise an index
  // error, true falls back to the cell itself.
  EXPECT_THROW(cell->GetRandomNeighbourCell(false), engine::IndexOutOfRange);
  EXPECT_EQ(&cell->GetRandomNeighbourCell(true), cell);
}

// Without doors no second room is ever begun, although three settings are on offer. All 6 x 5 = 30
// cells share one room, so a side is a wall exactly when nothing lies beyond it.
TEST(MazeGenerationTest, NoDoorsMakeOneOpenRoom) {
  MazeFixture f(3);
  Maze& m = f.Grow({6, 5}, 0.0f, 11);
  ASSERT_EQ(m.rooms.size(), 1u);
  EXPECT_EQ(m.rooms[0]->cells.size(), 30u);
  for (MazeCell* cell : AllCells(m)) {
    for (int d = 0; d < 4; ++d) {
      MazeCellEdge* e = cell->GetEdge(static_cast<MazeDirection>(d));
      EXPECT_FALSE(IsDoor(e));
      EXPECT_EQ(IsWall(e), e->otherCell.IsEmpty());
    }
  }
}

// With two settings every door switches to the other one, so the settings alternate like the
// squares of a chequerboard. Neighbouring cells therefore always differ, no rooms merge, and the
// sides outside the spanning tree become walls.
TEST(MazeGenerationTest, AllDoorsStartRoomsOfOtherSettings) {
  MazeFixture f(2);
  Maze& m = f.Grow({5, 4}, 1.0f, 12);
  int doors = 0;
  for (MazeCell* cell : AllCells(m)) {
    for (int d = 0; d < 4; ++d) {
      MazeCellEdge* e = cell->GetEdge(static_cast<MazeDirection>(d));
      if (!IsDoor(e)) continue;
      ++doors;
      EXPECT_NE(cell->room->settingsIndex, e->otherCell->room->settingsIndex);
    }
  }
  // Joining 20 cells in a tree takes 19 sides, and each side is counted from both of its cells,
  // giving 38.
  EXPECT_EQ(doors, 2 * (20 - 1));  // the whole spanning tree, two halves a side
}

// With one entry every room has index 0, so rooms merge wherever their cells meet. A door placed
// before such a merge stays, and then has the same room on both sides.
TEST(MazeGenerationTest, SingleSettingsEntryMergesDoorRoomsAndKeepsTheDoors) {
  MazeFixture f(1);
  Maze& m = f.Grow({6, 6}, 0.5f, 13);
  int doorsInsideARoom = 0;
  for (MazeCell* cell : AllCells(m)) {
    EXPECT_EQ(cell->room->settingsIndex, 0);
    for (int d = 0; d < 4; ++d) {
      MazeCellEdge* e = cell->GetEdge(static_cast<MazeDirection>(d));
      EXPECT_EQ(IsWall(e), e->otherCell.IsEmpty());  // no inner walls
      if (IsDoor(e) && e->otherCell->room.Get() == cell->room.Get()) ++doorsInsideARoom;
    }
  }
  // Both bounds depend on the seed: it has to produce at least one merge across a door and leave
  // fewer than five rooms.
  EXPECT_GT(doorsInsideARoom, 0);
  EXPECT_LT(m.rooms.size(), 5u);
}

TEST(MazeGenerationTest, EachDoorHalfTakesTheWallOfItsOwnRoom) {
  MazeFixture f(3);
  Maze& m = f.Grow({6, 6}, 0.6f, 14);
  int halves = 0;
  for (MazeCell* cell : AllCells(m)) {
    for (int d = 0; d < 4; ++d) {
      auto* door = dynamic_cast<MazeDoor*>(cell->GetEdge(static_cast<MazeDirection>(d)));
      if (!door) continue;
      ++halves;
      auto* frame = door->transform().GetChild(0).sceneObject().GetComponent<engine::MeshRenderer>();
      EXPECT_EQ(frame->material(), cell->room->settings.wallMaterial);
      // The partner is found by crossing to the far cell and asking for the opposite side, so
      // every pair is checked twice, once from each half.
      MazeDoor* other = dynamic_cast<MazeDoor*>(door->otherCell->GetEdge(MazeDirections::GetOpposite(door->direction)));
      ASSERT_NE(other, nullptr);
      EXPECT_NE(door->isMirrored, other->isMirrored);
      // Exactly one half of a pair is mirrored. Its hinge is flipped in x and moved from the
      // template's 0.4 to -0.4.
      MazeDoor* mirrored = door->isMirrored ? door : other;
      EXPECT_EQ(mirrored->hinge->LocalScale(), engine::Vec3(-1, 1, 1));
      EXPECT_FLOAT_EQ(mirrored->hinge->LocalPosition().x, -0.4f);
      EXPECT_TRUE(door->IsClosed());
    }
  }
  EXPECT_GT(halves, 0);
  for (MazeCell* cell : AllCells(m)) {
    auto* floor = cell->transform().GetChild(0).sceneObject().GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(floor->material(), cell->room->settings.floorMaterial);
  }
}

TEST(MazeGenerationTest, DrawsComeInTheirOrderAndARemovalStepDrawsNothing) {
  // A 1x1 maze: position, room, then four sides each with a wall variant,
  // then a removal step; every step after the first waits the delay.
  MazeFixture f(3, 2);
  std::vector<RandomDraw> draws;
  std::vector<int64_t> drawFrames;
  // Every draw is stored with the frame it happened on, so that order and timing can be checked
  // separately.
  engine::Random::Shared().SetObserver([&](const RandomDraw& d) {
    draws.push_back(d);
    drawFrames.push_back(engine::Time::FrameCount());
  });
  Maze& m = f.MakeMaze({1, 1}, 0.5f, 0.1f);
  // A fixed frame of 0.05 s makes each 0.1 s delay last two whole frames.
  f.world.SetFixedFrameTime(0.05);
  auto& host = f.world.CreateObject("host").AddComponent<MazeFixture::Host>();
  f.world.Step();
  engine::RoutineHandle h = host.StartRoutine(m.Generate());
  int64_t started = engine::Time::FrameCount();
  while (h.IsRunning()) f.world.Step();
  int64_t ended = engine::Time::FrameCount();
  // The observer holds references to local vectors while the generator outlives the test. It is
  // removed before the first ASSERT, which could return early.
  engine::Random::Shared().SetObserver(nullptr);

  struct Expect {
    double min, max;
  } expected[] = {{0, 1}, {0, 1}, {0, 3}, {0, 4}, {0, 2}, {0, 3}, {0, 2}, {0, 2}, {0, 2}, {0, 1}, {0, 2}};
  ASSERT_EQ(draws.size(), std::size(expected));
  for (std::size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].kind, RandomDraw::Kind::Int) << i;
    EXPECT_EQ(draws[i].min, expected[i].min) << i;
    EXPECT_EQ(draws[i].max, expected[i].max) << i;
  }
  // Five waits of 0.1 s at 0.05 s a frame: ten frames, the last for the
  // removal step that draws nothing.
  EXPECT_EQ(ended - started, 10);
  // The fourth side is placed after four waits of two frames, so the last draw falls on frame 8.
  EXPECT_EQ(drawFrames.back(), started + 8);
}

TEST(MazeGenerationTest, SameSeedSameMaze) {
  // Writes each cell as its settings index and four letters for its sides, so a 6 x 6 maze becomes
  // 180 characters. Every call uses a new world, so equal strings show that the seed alone decides
  // the layout.
  auto signature = [](uint32_t seed) {
    MazeFixture f(3);
    Maze& m = f.Grow({6, 6}, 0.3f, seed);
    std::string s;
    for (MazeCell* c : AllCells(m)) {
      s += std::to_string(c->room->settingsIndex);
      for (int d = 0; d < 4; ++d) {
        MazeCellEdge* e = c->GetEdge(static_cast<MazeDirection>(d));
        s += IsWall(e) ? 'w' : IsDoor(e) ? 'd' : 'p';
      }
    }
    return s;
  };
  EXPECT_EQ(signature(21), signature(21));
  EXPECT_NE(signature(21), signature(22));
}

TEST(MazeGenerationTest, EmptyListsFailAsIndexErrors) {
  MazeFixture f(0, 1);
  Maze& m = f.MakeMaze({2, 2}, 0.5f);
  std::vector<MazeCell*> active;
  // The first step is called without Generate, so the test has to supply the grid, here 2 x 2
  // empty references. The error then comes from choosing among zero room settings.
  m.cells.assign(2, std::vector<engine::Ref<MazeCell>>(2));
  EXPECT_THROW(m.DoFirstGenerationStep(active), engine::IndexOutOfRange);
}

TEST(MazeGenerationTest, FullyInitializedCellHasNoDirectionToGive) {
  MazeFixture f;
  Maze& m = f.Grow({1, 1}, 0, 3);
  try {
    // All four sides of a grown cell are filled, so this call has to throw. FAIL is reached only
    // if it returns.
    m.GetCell({0, 0})->RandomUninitializedDirection();
    FAIL();
  } catch (const engine::InvalidOperation& e) {
    EXPECT_STREQ(e.what(), "MazeCell has no uninitialized directions left.");
  }
}

TEST(MazeGenerationTest, GrownRoomsListTheirDoorsOnTheirOwnSideMergedRoomsIncluded) {
  // Two settings entries with many doors; one entry, where rooms merge.
  for (int settingsCount : {2, 1}) {
    SCOPED_TRACE(settingsCount);
    MazeFixture f(settingsCount);
    Maze& m = f.Grow({6, 6}, 0.4f, 11);
    std::size_t halves = 0;
    for (MazeCell* c : m.sceneObject().GetComponentsInChildren<MazeCell>(true)) {
      for (int d = 0; d < MazeDirections::Count; ++d) {
        auto* door = dynamic_cast<MazeDoor*>(c->GetEdge(static_cast<MazeDirection>(d)));
        if (!door) continue;
        ++halves;
        // Listed once, by the room of its own cell.
        std::size_t listed = 0;
        // Counting over all rooms catches a door listed twice in one room as well as one listed by
        // two rooms. The check after it makes sure the single entry is in the right room.
        for (const auto& r : m.rooms) listed += std::count(r->roomDoors.begin(), r->roomDoors.end(), door);
        EXPECT_EQ(listed, 1u);
        const auto& own = c->room->roomDoors;
        EXPECT_NE(std::find(own.begin(), own.end(), door), own.end());
      }
    }
    // Keeps the loop from passing without having looked at any doors.
    EXPECT_GT(halves, 4u);
  }
}
