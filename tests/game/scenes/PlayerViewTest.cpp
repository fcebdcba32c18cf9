// What the player sees with the shipped camera values: on a 16:9 screen and
// on a phone held sideways (844 x 390) at least 7 x 4 cells of floor around
// the player, and a camera that stays level (under 3 degrees of roll) while
// the player walks at full speed every way and turns back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/effects/PlayerCamera.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/level/DifficultyFile.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/scenes/LevelScenes.hpp"

using engine::Key;
using engine::Vec3;

namespace {

// One room, wide enough to walk 3 cells every way from the middle.
const char* kOpenRoom = R"({
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}],
  "layout": {"rows": ["AAAAAAAAAAA", "AAAAAAAAAAA", "AAAAAAAAAAA", "AAAAAAAAAAA", "AAAAAAAAAAA", "AAAAAAAAAAA",
                      "AAAAAAAAAAA", "AAAAAAAAAAA", "AAAAAAAAAAA", "AAAAAAAAAAA", "AAAAAAAAAAA"],
             "rooms": [{"id": "A", "settings": 0}], "start": [5, 5]}
})";

struct Worst {
  float roll = 0;         // degrees
  float margin = 1;       // the least viewport margin of the 7 x 4 cells around the player
};

// The shipped level's camera and walking values in the open room, walked
// at full deflection out and back along the eight ways.
Worst Walk(const char* shipped, int width, int height) {
  const LevelData level = ReadLevelFile(shipped);
  LevelData room = ParseLevel(kOpenRoom, "open.json");
  room.camera = level.camera;
  room.player = level.player;
  room.movePad = level.movePad;
  // No enemy: a catch would start the level over under the walk.
  RegisterLevelScenes(room, room,
                      DifficultyLevels::Parse(R"({"practice": {"enemy": false}, "easy": {"enemy": false},
                                                  "normal": {"enemy": false}, "hard": {"enemy": false}})",
                                              "no-enemy.json"));
  SetRunDifficulty(Difficulty::Normal);
  engine::Random::Shared().Seed(3);
  engine::World world(engine::WorldOptions{1.0 / 60});
  world.GetSystem<engine::RenderSystem>().SetScreenSize(width, height);
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
  auto& input = world.GetSystem<engine::InputSystem>();
  world.RunFrames(30);
  PlayerMovement& player = *PlayerMovement::instance;
  Worst worst;
  auto measure = [&] {
    const engine::Camera& cam = *player.playerCamera->GetComponent<engine::Camera>();
    const Vec3 right = cam.transform().Rotation() * Vec3(1, 0, 0);
    worst.roll = std::max(worst.roll, std::abs(std::asin(std::clamp(right.y, -1.0f, 1.0f))) * 57.29578f);
    const Vec3 at = player.Position();
    for (float dx : {-3.5f, 3.5f}) {
      for (float dz : {-2.0f, 2.0f}) {
        const Vec3 v = cam.WorldToViewportPoint({at.x + dx, 0, at.z + dz});
        worst.margin = std::min({worst.margin, v.x, 1 - v.x, v.y, 1 - v.y});
      }
    }
  };
  measure();
  struct Way {
    Key a, b;  // b == a: one arrow
  };
  const Way ways[] = {{Key::Up, Key::Up},     {Key::Up, Key::Right},     {Key::Right, Key::Right},
                      {Key::Down, Key::Right}, {Key::Down, Key::Down},   {Key::Down, Key::Left},
                      {Key::Left, Key::Left},  {Key::Up, Key::Left}};
  auto opposite = [](Key k) {
    return k == Key::Up ? Key::Down : k == Key::Down ? Key::Up : k == Key::Left ? Key::Right : Key::Left;
  };
  auto hold = [&](Key a, Key b, int frames) {
    input.QueueKey(a, true);
    if (b != a) input.QueueKey(b, true);
    for (int i = 0; i < frames; ++i) {
      world.Step();
      measure();
    }
    input.QueueKey(a, false);
    if (b != a) input.QueueKey(b, false);
  };
  for (const Way& w : ways) {
    hold(w.a, w.b, 110);                          // out, nearly two cells
    hold(opposite(w.a), opposite(w.b), 110);      // turned straight back
  }
  EXPECT_EQ(&player, PlayerMovement::instance) << "the level started over during the walk";
  SetRunDifficulty(std::nullopt);
  engine::SceneManager::ClearRegistry();
  return worst;
}

}  // namespace

TEST(PlayerViewTest, ASixteenByNineScreenAndAPhoneSeeSevenByFourCellsAndTheCameraStaysLevel) {
  struct Screen {
    int width, height;
  } screens[] = {{1280, 720}, {844, 390}};
  for (const char* shipped : {"levels/generated.json", "levels/cellar.json"}) {
    for (const Screen& s : screens) {
      SCOPED_TRACE(std::string(shipped) + " at " + std::to_string(s.width) + " x " + std::to_string(s.height));
      const Worst w = Walk(shipped, s.width, s.height);

      EXPECT_LT(w.roll, 3.0f);
      EXPECT_GT(w.margin, 0.0f) << "a corner of the 7 x 4 cells around the player is off the screen";
    }
  }
}
