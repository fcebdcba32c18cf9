// The keyboard marker stepping and turning on a hand-built patch of maze,
// the head that follows the body, and the close-up camera's blindness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/KeyboardScene.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeDoor.hpp"
#include "game/maze/MazeCellEdge.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/Player.hpp"
#include "game/player/PlayerHead.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/player/ViewCamera.hpp"
#include "game/effects/PostProcessing.hpp"
#include "engine/render/PostProcessVolume.hpp"

using engine::Key;
using engine::Vec3;

namespace {

// One list serves every patch in the file, so the Patch constructor empties it, and tests that
// read it after placing the marker empty it again to keep the placement out of the result.
std::vector<std::string> journal;

// Each cell reports once per notification: through its north edge.
template <class Base>
struct Recording : Base {
  // All four edges of a cell may be told of the same visit; letting only the north one write gives
  // one entry per visit. This relies on every cell having a north edge, which the Patch
  // constructor ensures by walling the gaps.
  void Note(const char* what) {
    if (this->direction != MazeDirection::North) return;
    const IntVector2 c = this->cell->coordinates;
    journal.push_back(std::string(what) + " " + std::to_string(c.x) + "," + std::to_string(c.z));
  }
  // Neither override calls Base, so whatever the plain passage or wall does on these notifications
  // does not happen in a Patch.
  void OnPlayerEntered() override { Note("enter"); }
  void OnPlayerExited() override { Note("exit"); }
};
using Passage = Recording<MazePassage>;
using Wall = Recording<MazeWall>;

// A plus of cells round (1, 1), two units apart, each its own room:
//
//        N(1,2)
//          |          | passage, = wall
//  W(0,1)= C(1,1) - E(2,1)
//          =
//        S(1,0)
struct Patch {
  // Must stay declared before input, which is a reference fetched from this world during member
  // initialisation.
  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
  MazeCell* c = nullptr;
  MazeCell* n = nullptr;
  MazeCell* e = nullptr;
  MazeCell* s = nullptr;
  MazeCell* w = nullptr;
  Player* marker = nullptr;

  // The order matters: the cells exist before the edges that point at them, and the four joins
  // come before the border loop, which walls whatever side is still empty. The closing step runs
  // one frame before a test touches the marker.
  Patch() {
    journal.clear();
    c = &Cell({1, 1});
    n = &Cell({1, 2});
    e = &Cell({2, 1});
    s = &Cell({1, 0});
    w = &Cell({0, 1});
    Join<Passage>(*c, *n, MazeDirection::North);
    Join<Passage>(*c, *e, MazeDirection::East);
    Join<Wall>(*c, *s, MazeDirection::South);
    Join<Wall>(*c, *w, MazeDirection::West);
    // The outer sides of the arms are border walls.
    for (MazeCell* cell : {n, e, s, w}) {
      // The arm N, for example, already has its south edge from the join with C, so it gets walls
      // on its other three sides, with no neighbour behind them.
      for (int d = 0; d < 4; ++d) {
        auto dir = static_cast<MazeDirection>(d);
        if (cell->GetEdge(dir) == nullptr) Edge<Wall>(*cell, nullptr, dir);
      }
    }
    marker = &world.CreateObject("Marker").AddComponent<Player>();
    world.Step();
  }

  // Cells stand at the root, so their local positions can be compared directly with the marker's:
  // (2,1) lands at x 4, z 2. The room is linked from both sides, and giving each cell its own
  // makes every successful step a change of room.
  MazeCell& Cell(IntVector2 at) {
    auto& o = world.CreateObject("Cell " + std::to_string(at.x) + "," + std::to_string(at.z));
    o.transform().SetLocalPosition({at.x * 2.0f, 0, at.z * 2.0f});
    MazeCell& cell = o.AddComponent<MazeCell>();
    cell.coordinates = at;
    MazeRoom& room = world.CreateObject("Room").AddComponent<MazeRoom>();
    room.Add(cell);
    cell.room = room;
    return cell;
  }
  template <class T>
  void Edge(MazeCell& cell, MazeCell* other, MazeDirection d) {
    // The base placement: these walls carry no wall piece to dress.
    world.CreateObject("Edge").AddComponent<T>().MazeCellEdge::Initialize(cell, other, d);
  }
  // An edge belongs to one cell and faces one way, so a connection needs two. Joining C to N by
  // North gives C a north edge and N a south edge, both of the same kind.
  template <class T>
  void Join(MazeCell& a, MazeCell& b, MazeDirection d) {
    Edge<T>(a, &b, d);
    Edge<T>(b, &a, MazeDirections::GetOpposite(d));
  }

  // All keys go down within a single frame and come up in the next, so the following Press counts
  // as a new one even for the same key.
  void Press(std::initializer_list<Key> keys) {
    for (Key k : keys) input.QueueKey(k, true);
    world.Step();
    for (Key k : keys) input.QueueKey(k, false);
    world.Step();
  }
  void Face(MazeDirection d) { marker->Look(d); }
};

}  // namespace

// Keys act relative to the facing. Facing East, A means left, which is north, so the marker ends
// in N; facing West, S means back, which is east, so it ends in E.
TEST(KeyboardPlayer, StepsGoThroughPassagesOnly) {
  struct Case {
    MazeDirection facing;
    Key key;
    int expect;  // 0 stays in C, else the cell: 1 N, 2 E
  } cases[] = {
      {MazeDirection::North, Key::W, 1},     {MazeDirection::North, Key::Up, 1},
      {MazeDirection::North, Key::D, 2},     {MazeDirection::North, Key::Right, 2},
      {MazeDirection::North, Key::S, 0},     {MazeDirection::North, Key::Down, 0},
      {MazeDirection::North, Key::A, 0},     {MazeDirection::North, Key::Left, 0},
      {MazeDirection::East, Key::W, 2},      {MazeDirection::East, Key::A, 1},
      {MazeDirection::East, Key::D, 0},      {MazeDirection::South, Key::S, 1},
      {MazeDirection::West, Key::S, 2},      {MazeDirection::West, Key::D, 1},
  };
  for (const Case& k : cases) {
    Patch p;
    p.marker->SetLocation(*p.c);
    p.Face(k.facing);
    journal.clear();
    p.Press({k.key});
    MazeCell* want = k.expect == 0 ? p.c : k.expect == 1 ? p.n : p.e;
    const std::string where = engine::KeyName(k.key) + std::string(" facing ") +
                              std::to_string(static_cast<int>(k.facing));
    EXPECT_EQ(p.marker->CurrentCell(), want) << where;
    // The comparison is exact: a step puts the marker right on the cell within the two frames of
    // Press, with no glide left over.
    EXPECT_EQ(p.marker->transform().LocalPosition(), want->transform().LocalPosition()) << where;
    if (want == p.c) {
      EXPECT_TRUE(journal.empty()) << where;
    } else {
      const IntVector2 at = want->coordinates;
      // The order is part of the check: the old cell hears of the exit before the new one hears of
      // the entry.
      EXPECT_EQ(journal, (std::vector<std::string>{
                             "exit 1,1", "enter " + std::to_string(at.x) + "," + std::to_string(at.z)}))
          << where;
      // The rooms follow the marker: the one left is hidden, the one entered shown.
      EXPECT_TRUE(p.c->room->IsHidden()) << where;
      EXPECT_FALSE(want->room->IsHidden()) << where;
    }
    // A step never turns the marker.
    EXPECT_EQ(p.marker->CurrentDirection(), k.facing) << where;
  }
}

TEST(KeyboardPlayer, OnlyTheFirstKeyOfAFrameActs) {
  Patch p;
  p.marker->SetLocation(*p.c);
  // D is queued first and its passage is open too, yet W wins, so the priority comes from the
  // order in which keys are checked and not from the order of arrival.
  p.Press({Key::D, Key::W});
  EXPECT_EQ(p.marker->CurrentCell(), p.n);
  // Turning comes after stepping: a blocked step still uses up the frame.
  Patch q;
  q.marker->SetLocation(*q.c);
  q.Press({Key::S, Key::E});
  EXPECT_EQ(q.marker->CurrentCell(), q.c);
  EXPECT_EQ(q.marker->CurrentDirection(), MazeDirection::North);
  // Held keys do not repeat.
  Patch r;
  r.marker->SetLocation(*r.c);
  r.input.QueueKey(Key::W, true);
  r.world.Step();
  // Putting the marker back in C with W still down leaves the north passage open ahead of it, so a
  // repeating key would show up as a second move in the next two frames.
  r.marker->SetLocation(*r.c);
  r.world.Step();
  r.world.Step();
  EXPECT_EQ(r.marker->CurrentCell(), r.c);
}

// The cases build on each other from the initial North, so their order cannot be changed. Together
// they cross the wrap both ways: Q from North to West, and E from West to North.
TEST(KeyboardPlayer, TurnsRoundTheFourDirections) {
  Patch p;
  const Key q = Key::Q, e = Key::E;
  struct Case {
    Key key;
    MazeDirection after;
  } cases[] = {{q, MazeDirection::West}, {q, MazeDirection::South}, {e, MazeDirection::West},
               {e, MazeDirection::North}, {e, MazeDirection::East}, {e, MazeDirection::South}};
  for (const Case& c : cases) {
    p.Press({c.key});
    EXPECT_EQ(p.marker->CurrentDirection(), c.after);
    // Checks the visible rotation as well as the stored direction: the local z axis must point
    // along the grid step of that direction, within rounding.
    const Vec3 forward = engine::math::Rotate(p.marker->transform().LocalRotation(), {0, 0, 1});
    const IntVector2 step = MazeDirections::ToIntVector2(c.after);
    EXPECT_NEAR(forward.x, static_cast<float>(step.x), 1e-5f);
    EXPECT_NEAR(forward.z, static_cast<float>(step.z), 1e-5f);
  }
}

// The marker is never given a location here, so stepping has to cope with a null current cell.
TEST(KeyboardPlayer, WithoutACellStepsDoNothingButTurnsWork) {
  Patch p;
  const Vec3 start = p.marker->transform().LocalPosition();
  p.Press({Key::W});
  p.Press({Key::D});
  EXPECT_EQ(p.marker->CurrentCell(), nullptr);
  EXPECT_EQ(p.marker->transform().LocalPosition(), start);
  EXPECT_TRUE(journal.empty());
  p.Press({Key::E});
  EXPECT_EQ(p.marker->CurrentDirection(), MazeDirection::East);
}

TEST(KeyboardPlayer, AMissingEdgeIsNoWay) {
  Patch p;
  p.marker->SetLocation(*p.c);
  // Only C's side is emptied; W keeps its edge towards C. Unlike a wall, this leaves no edge
  // object to ask, so Move has to treat null as blocked.
  p.c->edges[static_cast<int>(MazeDirection::West)].Reset();
  journal.clear();
  p.marker->Move(MazeDirection::West);
  EXPECT_EQ(p.marker->CurrentCell(), p.c);
  EXPECT_TRUE(journal.empty());
}

TEST(PlayerHead, FollowsTheBodyAcrossAndTheBoneUpAndDown) {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  auto& body = world.CreateObject("Body");
  auto& bone = world.CreateObject("Head Bone", &body.transform());
  auto& head = world.CreateObject("Head").AddComponent<PlayerHead>();
  head.body = body.transform();
  head.trackBone = bone.transform();

  // The bone sways off the body's axis and bobs; only its height counts.
  body.transform().SetPosition({3, 0.5f, -2});
  bone.transform().SetLocalPosition({0.4f, 1.25f, -0.3f});
  world.Step();
  // Height is 0.5 of the body plus 1.25 of the bone, 1.75. Following the bone sideways as well
  // would give x 3.4 and z -2.3.
  EXPECT_EQ(head.transform().Position(), Vec3(3, 1.75f, -2));
  body.transform().SetPosition({-1, 0, 5});
  bone.transform().SetLocalPosition({0, 1.5f, 0});
  world.Step();
  EXPECT_EQ(head.transform().Position(), Vec3(-1, 1.5f, 5));
}

TEST(ViewCamera, BlindWhileAnyCloseUpIsOnAndClearWhenEitherGoesOff) {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  auto& player = world.CreateObject("Player").AddComponent<PlayerMovement>();
  ASSERT_EQ(PlayerMovement::instance, &player);
  // The close-ups also clear the lens, through the level's post-processing.
  auto& post = world.CreateObject("Post Processing");
  post.AddComponent<PostProcessing>().postProcessVolume = post.AddComponent<engine::PostProcessVolume>();
  auto& lockView = world.CreateObject("Lock Camera");
  auto& clockView = world.CreateObject("Clock Camera");
  // Both objects are switched off before they get their ViewCamera, so that adding the component
  // does not already count as a close-up coming on.
  lockView.SetActive(false);
  clockView.SetActive(false);
  lockView.AddComponent<ViewCamera>();
  clockView.AddComponent<ViewCamera>();
  world.Step();
  EXPECT_FALSE(player.IsBlind);

  lockView.SetActive(true);
  // No world step lies between the switch and the check: the flag has to change during SetActive
  // itself.
  EXPECT_TRUE(player.IsBlind);
  clockView.SetActive(true);
  clockView.SetActive(false);
  // The flag is not counted: the last switch wins even with the lock's on.
  EXPECT_FALSE(player.IsBlind);
  lockView.SetActive(false);
  EXPECT_FALSE(player.IsBlind);
}

TEST(KeyboardPlayer, WalksAGrownMazeOnlyThroughItsPassages) {
  RegisterKeyboardScene();
  // Seeded before the scene loads so that the maze is the same on each run. The walk below draws
  // from its own generator, leaving the shared sequence alone.
  engine::Random::Shared().Seed(11);
  engine::World world(engine::WorldOptions{1.0 / 60});
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kKeyboardSceneIndex);
  Player* marker = nullptr;
  // The marker may appear, or get its cell, only some frames after loading, so it is looked up
  // again after each step. The limit of 3000 steps is 50 seconds of world time.
  for (int i = 0; i < 3000 && !(marker && marker->CurrentCell()); ++i) {
    world.Step();
    marker = world.FindObjectOfType<Player>();
  }
  ASSERT_TRUE(marker && marker->CurrentCell());
  EXPECT_EQ(marker->CurrentCell()->coordinates, IntVector2(0, 0));

  const Key keys[] = {Key::W, Key::D, Key::S, Key::A, Key::Q, Key::E, Key::Up, Key::Right};
  engine::Random walk(5);
  int steps = 0;
  for (int i = 0; i < 400; ++i) {
    MazeCell* before = marker->CurrentCell();
    // The bound must match the length of keys. Up and Right double W and D, which makes forward
    // and right steps more likely.
    const Key key = keys[walk.Range(0, 8)];
    input.QueueKey(key, true);
    world.Step();
    input.QueueKey(key, false);
    world.Step();
    MazeCell* after = marker->CurrentCell();
    // Turns and blocked steps leave the cell unchanged and have nothing to check.
    if (after == before) continue;
    ++steps;
    bool throughPassage = false;
    for (int d = 0; d < 4; ++d) {
      // The cast yields null for a wall and for a missing edge alike, so neither can count as the
      // way taken.
      auto* passage = dynamic_cast<MazePassage*>(before->GetEdge(static_cast<MazeDirection>(d)));
      if (passage && passage->otherCell.Get() == after) throughPassage = true;
    }
    EXPECT_TRUE(throughPassage) << "stepped from " << before->coordinates.x << "," << before->coordinates.z;
    // The room the marker is in is shown; the one it left is hidden unless
    // a door of the new cell leads back into it (a door shows its far room).
    EXPECT_FALSE(after->room->IsHidden());
    // Within one room there is nothing to hide, and the check below would contradict the one
    // above.
    if (before->room.Get() != after->room.Get()) {
      bool doorBack = false;
      for (int d = 0; d < 4; ++d) {
        auto* door = dynamic_cast<MazeDoor*>(after->GetEdge(static_cast<MazeDirection>(d)));
        if (door && door->otherCell->room.Get() == before->room.Get()) doorBack = true;
      }
      EXPECT_EQ(before->room->IsHidden(), !doorBack);
    }
  }
  // Without this a marker that never moved would pass, since the checks in the loop run only after
  // a move.
  EXPECT_GT(steps, 20);
  // The registry is static and outlives this world, so the scene registered at the top is removed
  // again for the tests that follow.
  engine::SceneManager::ClearRegistry();
}
