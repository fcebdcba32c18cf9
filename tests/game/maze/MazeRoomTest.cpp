/*
 * Tests what a room answers about its cells, doors and renderers, mostly on cells placed by hand
 * instead of a generated maze. NewRoom and AddCell build each layout in the fixture's world, and
 * the tests then query the room directly without stepping that world. Only the farthest neighbour
 * test grows a real maze, because it needs linked edges.
 */
#include <gtest/gtest.h>

#include "MazeFixture.hpp"

namespace {

// Cells placed by hand in one room, for the room's queries.
class MazeRoomTest : public ::testing::Test {
 protected:
  MazeCell& AddCell(MazeRoom& room, engine::Vec3 at) {
    MazeCell& c = engine::Instantiate(f.cell);
    c.transform().SetPosition(at);
    room.Add(c);
    return c;
  }
  MazeRoom& NewRoom() { return engine::Instantiate(f.room); }
  // The test framework makes a new fixture object for each test, so no rooms or cells carry over.
  MazeFixture f;
};

}  // namespace

// The given angle counts to each side of the view direction and is not halved. The third cell lies
// about 88.9 degrees off, so it is in view at 90 but not at 45. An angle of 0 finds nothing, not
// even the cell straight ahead.
TEST_F(MazeRoomTest, RandomCellInViewUsesTheWholeAngle) {
  MazeRoom& r = NewRoom();
  AddCell(r, {0, 0, 0});
  AddCell(r, {0, 0, 5});    // straight ahead
  AddCell(r, {5, 0, 0.1f}); // almost 90 degrees off
  engine::Vec3 viewer{0, 0, 0}, north{0, 0, 1};
  EXPECT_EQ(r.GetRandomCellBaseOnView(viewer, north, 0), nullptr);
  // The cell under the viewer has angle 0, so it counts for any fov above 0.
  std::set<MazeCell*> seen;
  // Two hundred draws make it practically certain that each eligible cell turns up at least once.
  for (int i = 0; i < 200; ++i) seen.insert(r.GetRandomCellBaseOnView(viewer, north, 45));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen.count(r.cells[2].Get()), 0u);
  seen.clear();
  for (int i = 0; i < 200; ++i) seen.insert(r.GetRandomCellBaseOnView(viewer, north, 90));
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MazeRoomTest, RandomCellExceptNeverGivesTheIgnoredCell) {
  MazeRoom& r = NewRoom();
  MazeCell& a = AddCell(r, {0, 0, 0});
  MazeCell& b = AddCell(r, {1, 0, 0});
  for (int i = 0; i < 100; ++i) EXPECT_EQ(&r.GetRandomCellExcept(&a), &b);
  // When the ignored cell is the only one, it is returned after all.
  MazeRoom& lone = NewRoom();
  MazeCell& only = AddCell(lone, {5, 0, 5});
  EXPECT_EQ(&lone.GetRandomCellExcept(&only), &only);
}

// Empty rooms answer in different ways: picking a cell, a hiding spot or a centre throws, the list
// queries return no value, and the single locker query returns null.
TEST_F(MazeRoomTest, EmptyListsRaiseIndexErrors) {
  MazeRoom& r = NewRoom();
  EXPECT_THROW(r.GetRandomCell(), engine::IndexOutOfRange);
  EXPECT_THROW(r.GetHideSpot(), engine::IndexOutOfRange);
  EXPECT_THROW(MazeRoom::FindCenterOfTransforms({}), engine::IndexOutOfRange);
  EXPECT_FALSE(r.GetNeighbourRooms().has_value());
  EXPECT_FALSE(r.GetLockerCells().has_value());
  EXPECT_EQ(r.GetLockerCell(), nullptr);
}

TEST_F(MazeRoomTest, CentreOfCellsIsTheMiddleOfTheirBox) {
  MazeRoom& r = NewRoom();
  AddCell(r, {0, 0, 0});
  AddCell(r, {4, 0, 1});
  AddCell(r, {1, 0, -3});
  // Halfway between the extremes: x runs from 0 to 4 and z from -3 to 1, giving (2, -1). An
  // average of the three positions would give x = 5/3 instead.
  EXPECT_EQ(MazeRoom::FindCenterOfTransforms(r.GetRoomCells()), engine::Vec3(2, 0, -1));
}

TEST_F(MazeRoomTest, NeighbourRoomsAreListedOnceInDoorOrder) {
  MazeRoom& r = NewRoom();
  MazeRoom& other = NewRoom();
  MazeCell& mine = AddCell(r, {0, 0, 0});
  MazeCell& there1 = AddCell(other, {1, 0, 0});
  MazeCell& there2 = AddCell(other, {0, 0, 1});
  // Two doors lead into the same other room, which must still be listed only once.
  for (MazeCell* beyond : {&there1, &there2, &mine}) {
    MazeDoor& d = engine::Instantiate(f.door);
    d.cell = mine;
    d.otherCell = *beyond;
    r.roomDoors.push_back(d);
  }
  auto rooms = r.GetNeighbourRooms();
  ASSERT_TRUE(rooms.has_value());
  // The last door leads back into the room itself (rooms merged after the
  // door was placed): the room lists itself.
  EXPECT_EQ(*rooms, (std::vector<MazeRoom*>{&other, &r}));
}

// The flag chooses what is switched: true turns off only the listed renderers and leaves the cells
// active, false deactivates the cells and leaves the renderers alone. Show has to be given the
// same flag to undo it.
TEST_F(MazeRoomTest, HidingSwitchesCellsOrOnlyTheRoomsRenderers) {
  MazeRoom& r = NewRoom();
  MazeCell& a = AddCell(r, {0, 0, 0});
  auto& piece = f.world.CreateObject("roof").AddComponent<engine::MeshRenderer>();
  r.renderers.push_back(piece);
  r.Hide(true);
  EXPECT_TRUE(r.IsHidden());
  EXPECT_FALSE(piece.enabled());
  EXPECT_TRUE(a.sceneObject().ActiveSelf());
  r.Show(true);
  EXPECT_TRUE(piece.enabled());
  r.Hide(false);
  EXPECT_FALSE(a.sceneObject().ActiveSelf());
  EXPECT_TRUE(piece.enabled());
  r.Show(false);
  EXPECT_FALSE(r.IsHidden());
  EXPECT_TRUE(a.sceneObject().ActiveSelf());
}

TEST_F(MazeRoomTest, FarthestNeighbourPrefersTheLaterDirectionAmongEquals) {
  // A door probability of 0 leaves no inner walls, so the centre is sure to have neighbours.
  Maze& m = f.Grow({3, 3}, 0, 17);
  MazeCell* centre = m.GetCell({1, 1});
  std::vector<MazeCell*> n = centre->GetNeighbourCells();
  ASSERT_FALSE(n.empty());
  // Seen from the centre every neighbour is one unit away: the last wins.
  EXPECT_EQ(&centre->GetFarestNeighbourCell(centre->Position()), n.back());
}
