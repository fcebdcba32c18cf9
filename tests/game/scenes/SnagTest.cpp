// No snags: a player held at full joystick into an open doorway, at an
// angle and off its middle, slides past the frame and goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeDoor.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/scenes/EnemyContent.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "support/MazeCells.hpp"

using engine::Vec3;

namespace {

// Two rooms of 2 x 3 cells, the door between (1, 1) and (2, 1) in the
// middle of the line x = 0, its opening from z = -0.38 to 0.38.
const char* kTwoRooms = R"({
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "layout": {"rows": ["AABB", "AABB", "AABB"],
             "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}],
             "doors": [[[1, 1], [2, 1]]], "start": [0, 1]}
})";

class SnagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shipped walking values.
    const LevelData shipped = ReadLevelFile("levels/cellar.json");
    LevelData level = ParseLevel(kTwoRooms, "two-rooms.json");
    level.player = shipped.player;
    level.movePad = shipped.movePad;
    RegisterLevelScenes(level, level);
    engine::Random::Shared().Seed(1);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    // Nothing hunts here.
    if (auto* release = world.FindObjectOfType<ReleaseEnemy>(true)) release->SetEnabled(false);
    world.RunFrames(3);
    player = PlayerMovement::instance;
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }

  void Hold(engine::Vec2 direction) {
    MovePad& pad = *player->movePad;
    pad.OnPointerDown(engine::PointerEventData{});
    pad.stick->SetAnchoredPosition(direction * pad.dragRadius);
  }
  void Release() { player->movePad->OnPointerUp(engine::PointerEventData{}); }

  // Stands the player `back` before the door's line, facing along
  // `degrees` from straight through (east for `side` 1, west for -1), on
  // the line that crosses the doorway at `offset` from its middle; holds
  // the joystick that way and answers how long it took to be through (its
  // centre 0.35 past the line), or -1.
  double Approach(float degrees, float offset, float side, float back = 1.0f) {
    Release();
    const float a = degrees * engine::math::kDeg2Rad;
    const Vec3 dir(side * std::cos(a), 0, std::sin(a));
    // Far from the door first, so that it closes behind the last approach.
    player->SetPosition({-1.5f * side, 0.02f, -1.0f});
    world.RunFrames(20);
    const Vec3 start = Vec3(0, 0.02f, offset) - dir * (back / std::cos(a));
    player->SetPosition(start);
    player->GetTransform().SetRotation(engine::math::LookRotation(dir, engine::math::kUp));
    world.RunFrames(2);
    Hold({dir.x, dir.z});
    for (int frame = 1; frame <= 150; ++frame) {
      world.Step();
      if (side * player->Position().x > 0.35f) return frame / 60.0;
    }
    return -1;
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  PlayerMovement* player = nullptr;
};

}  // namespace

TEST_F(SnagTest, NinetyFiveOfAHundredApproachesWithinThirtyFiveDegreesPassADoorwayWithinASecondAndAHalf) {
  // Offsets across the whole doorway, its posts included: from wall end to
  // wall end. Square posts held 10 of these dead.
  std::mt19937 random(2027);
  std::uniform_real_distribution<float> angle(-35, 35), across(-0.5f, 0.5f);
  int passed = 0;
  std::string failures;
  for (int i = 0; i < 100; ++i) {
    const float a = angle(random), o = across(random), side = i % 2 ? -1.0f : 1.0f;
    const double t = Approach(a, o, side);
    if (t >= 0 && t <= 1.5) {
      ++passed;
    } else {
      failures += "  " + std::string(side > 0 ? "east " : "west ") + std::to_string(a) + " deg, offset " +
                  std::to_string(o) + ": " + (t < 0 ? std::string("stuck") : std::to_string(t) + " s") + "\n";
    }
  }
  EXPECT_GE(passed, 95) << "these did not pass in time:\n" << failures;
}

TEST_F(SnagTest, HeldAslantIntoAWallThePlayerSlidesAlongIt) {
  // From the middle of the west room, up and to the left into the north
  // wall (z = 1.5): along it at the joystick's westward share.
  player->SetPosition({-0.3f, 0.02f, 1.1f});
  world.RunFrames(2);
  Hold({-0.7071f, 0.7071f});
  world.RunFrames(30);
  const Vec3 before = player->Position();
  world.RunFrames(20);
  const float along = before.x - player->Position().x;
  EXPECT_NEAR(player->Position().z, before.z, 0.01f) << "against the wall";
  EXPECT_GT(along, 1.6f * 0.7071f * (20 / 60.0f) * 0.8f) << "it slides at the speed along the wall";
}
