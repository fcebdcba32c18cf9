// One doorway, two halves: the door stays open while the player or the
// enemy stands in either half's volume and closes once the last has left.
#include <gtest/gtest.h>

#include "support/MazeCells.hpp"

#include "support/LaidOutLevel.hpp"

#include "engine/core/Error.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/EnemyContent.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

namespace {

class DoorwayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kTwoRoomsOneDoor, 3);
    // The level's enemy stays out; a stand-in walks the doorway instead.
    if (auto* release = world.FindObjectOfType<ReleaseEnemy>(true)) release->SetEnabled(false);
    {
      engine::World::BuildScope build(world);
      ghost = &world.CreateObject("Ghost");
      ghost->SetTag("Enemy");
      ghost->AddComponent<engine::Rigidbody>();
      auto& body = ghost->AddComponent<engine::SphereCollider>();
      body.isTrigger = true;  // walks through the player
      body.radius = 0.08f;
      body.center = {0, 0.4f, 0};
      // Heard by the door, never run: the door only reads it.
      ghost->AddComponent<RipperAI>().SetEnabled(false);
      ghost->transform().SetPosition({-3, 0, -3});
    }
    world.Step();
    player = PlayerMovement::instance;
    near = &Half(0, MazeDirection::East);
    far = &Half(1, MazeDirection::West);
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  MazeDoor& Half(int x, MazeDirection side) { return dynamic_cast<MazeDoor&>(*CellAt(x, 1).GetEdge(side)); }
  void Push(engine::Vec2 direction) {
    MovePad& pad = *player->movePad;
    pad.OnPointerDown(engine::PointerEventData{});
    pad.stick->SetAnchoredPosition(direction * pad.dragRadius);
  }
  void Release() { player->movePad->OnPointerUp(engine::PointerEventData{}); }
  // Closing waves (reach 6) drawn at the door since the last call.
  int Closings() {
    int now = 0;
    for (const auto& w : NoizeVizualisator::instance->noizeWaves) {
      if (w->sceneObject().ActiveInHierarchy() && w->noizeTransform->LocalScale().x == 6.0f) ++now;
    }
    return now;
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::SceneObject* ghost = nullptr;
  PlayerMovement* player = nullptr;
  MazeDoor* near = nullptr;
  MazeDoor* far = nullptr;
};

}  // namespace

TEST_F(DoorwayTest, APlayerWalkingThroughAloneHasTheDoorShutOnlyOnceOutOfTheFarHalf) {
  Push({1, 0});
  bool opened = false;
  for (int i = 0; i < 150; ++i) {
    world.Step();
    opened = opened || !near->IsClosed();
    if (opened && near->IsClosed()) {
      // The far half's volume reaches 0.4 into (1, 1); the player is 0.15 round.
      EXPECT_GT(player->Position().x, 0.4f + 0.15f - 0.05f);
      break;
    }
  }
  EXPECT_TRUE(opened);
  world.RunFrames(30);
  EXPECT_TRUE(near->IsClosed());
}

TEST_F(DoorwayTest, ThePlayerLeavingOneSideKeepsTheDoorOpenForTheEnemyInTheOther) {
  // The enemy stands in the far half: the door opens for it.
  ghost->transform().SetPosition({0.2f, 0, 0.5f});
  world.RunFrames(3);
  ASSERT_FALSE(near->IsClosed());
  // The player walks in on the near side and back out west.
  player->SetPosition({-0.2f, 0.02f, 0.5f});
  world.RunFrames(3);
  Push({-1, 0});
  world.RunFrames(60);
  ASSERT_LT(player->Position().x, -0.6f);
  EXPECT_FALSE(near->IsClosed());
  EXPECT_FALSE(near->colider->enabled());
  // The enemy leaves: now it closes.
  ghost->transform().SetPosition({1, 0, 0.5f});
  world.RunFrames(3);
  EXPECT_TRUE(near->IsClosed());
  EXPECT_TRUE(near->colider->enabled());
}

TEST_F(DoorwayTest, TheEnemyLeavingOneSideNeverShutsTheDoorOnAPlayerFacingItInTheOther) {
  ghost->transform().SetPosition({-0.2f, 0, 0.5f});
  world.RunFrames(3);
  ASSERT_FALSE(near->IsClosed());
  // The player stands in the far half, facing the door (west).
  player->SetPosition({0.2f, 0.02f, 0.5f});
  player->GetTransform().SetRotation(engine::math::Euler(0, 270, 0));
  world.RunFrames(3);
  world.RunFrames(200);  // every wave so far has died out
  ASSERT_EQ(Closings(), 0);
  ghost->transform().SetPosition({-1, 0, 0.5f});
  for (int i = 0; i < 5; ++i) {
    world.Step();
    EXPECT_FALSE(near->IsClosed());
  }
  EXPECT_EQ(Closings(), 0) << "closed and opened again";
}

// The enemy is in the door zone while it stands in either half's volume:
// stepping into both halves and backing out into the one it came from, from
// either side, never drops it for a physics step (wrong speed and reach,
// and over a hidden floor a hide and a "Boo").
TEST_F(DoorwayTest, TheEnemyStaysInTheDoorZoneBackingOutOfTheOtherHalf) {
  RipperAI& ai = *ghost->GetComponent<RipperAI>();
  world.SetFixedFrameTime(0.02);  // one physics step a frame
  // The halves meet on x = 0; the enemy's body is 0.08 round. In from the
  // west to x = 0.05 (both halves) and back out; the same from the east.
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side < 0 ? "from the west" : "from the east");
    std::vector<float> xs;
    for (float d = 0.7f; d > -0.05f; d -= 0.01f) xs.push_back(side * d);
    for (float d = -0.05f; d < 0.7f; d += 0.01f) xs.push_back(side * d);
    std::string zone;  // one mark a step: 'D' in the door zone
    for (float x : xs) {
      ghost->transform().SetPosition({x, 0, 0.5f});
      world.Step();
      zone += ai.IsDoorZone ? 'D' : '.';
    }
    // One unbroken run, from the step in to the step out.
    const auto first = zone.find('D');
    ASSERT_NE(first, std::string::npos);
    const auto end = zone.find('.', first);
    ASSERT_NE(end, std::string::npos) << zone;
    EXPECT_EQ(zone.find('D', end), std::string::npos) << zone;
    EXPECT_GT(std::abs(xs[end]), 0.4f) << zone;
  }
}
