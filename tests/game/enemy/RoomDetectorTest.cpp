// The enemy's room detector: the enemy is not drawn over rooms the player
// has not opened, and comes back (with a try at its short scare) over a
// shown floor or in a doorway.
#include <gtest/gtest.h>

#include "support/MazeCells.hpp"

#include <memory>

#include "support/LaidOutLevel.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Error.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/enemy/RipperRoomDetector.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

namespace {

// North row first:  A A B    B is hidden at the start; its floors are off.
//                   A C B
const char* kLaidOut = R"({
  "components": {"GameManager": {"hideRooms": true, "playerLifes": 2}},
  "roomSettings": [{"floor": "#303030", "wall": "#505050"}, {"floor": "#303030", "wall": "#505050"}],
  "layout": {
    "rows": ["AAB",
             "ACB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}, {"id": "C", "settings": 0}],
    "doors": [[[1, 1], [2, 1]], [[0, 0], [1, 0]]],
    "roomsToHide": ["B"],
    "start": [0, 1]
  }
})";

const Vec3 kWest{-1, 0, 0};

struct Level {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>(engine::WorldOptions{1.0 / 60});
  RipperAI* ai = nullptr;
  RipperRoomDetector* detector = nullptr;
  PlayerMovement* player = nullptr;

  Level() {
    LoadLaidOutLevel(*world, kLaidOut, 5);
    world->RunFrames(3);
    ai = RipperAI::instance;
    detector = RipperRoomDetector::instance;
    player = PlayerMovement::instance;
    // Held where a test puts it.
    ai->StopAllRoutines();
    ai->agent->SetEnabled(false);
  }
  ~Level() {
    world.reset();
    engine::SceneManager::ClearRegistry();
  }
  MazeCell& Cell(int x, int z) const { return CellAt(x, z); }
  void PutEnemy(Vec3 at, Vec3 facing) {
    ai->tform().SetPosition(at);
    ai->SetLookDirection(facing, 0);
    // As a walking enemy has them: from where it stands now.
    ai->DoPlayerCalculations();
    world->RunFrames(2);  // a physics step at least
  }
  bool Drawn() const {
    bool all = detector->mainRenderer->enabled();
    for (const auto& r : detector->otherRenderers) all = all && r->enabled();
    for (const auto& l : detector->lights) all = all && l->enabled();
    return all;
  }
  bool NoneDrawn() const {
    bool any = detector->mainRenderer->enabled();
    for (const auto& r : detector->otherRenderers) any = any || r->enabled();
    for (const auto& l : detector->lights) any = any || l->enabled();
    return !any;
  }
};

}  // namespace

TEST(RoomDetectorTest, OverAHiddenRoomTheEnemyIsNotDrawnAndOverAShownFloorItIs) {
  Level level;
  ASSERT_NE(level.detector, nullptr);
  ASSERT_GT(level.detector->otherRenderers.size(), 3u);
  // Shown at the start, over A's floor.
  level.PutEnemy(level.Cell(1, 1).Position(), kWest);
  EXPECT_FALSE(level.detector->invisible);
  EXPECT_TRUE(level.Drawn());

  level.PutEnemy(level.Cell(2, 0).Position(), kWest);
  EXPECT_TRUE(level.detector->invisible);
  EXPECT_TRUE(level.NoneDrawn());

  // Standing in a doorway counts as shown, floor or none.
  level.ai->IsDoorZone = true;
  level.world->RunFrames(2);
  EXPECT_FALSE(level.detector->invisible);
  level.ai->IsDoorZone = false;
  level.world->RunFrames(2);
  EXPECT_TRUE(level.detector->invisible);

  // Opened, the room's floor shows the enemy again.
  level.Cell(2, 0).room->Show(false);
  level.world->RunFrames(2);
  EXPECT_FALSE(level.detector->invisible);
  EXPECT_TRUE(level.Drawn());
}

TEST(RoomDetectorTest, ComingBackIntoViewCloseToThePlayerLaughsOnlyThen) {
  struct Case {
    const char* what;
    float distance;  // from the player, who stands west of the enemy
    Vec3 facing;
    bool laughs;
  } cases[] = {
      {"close and facing the player", 0.8f, kWest, true},
      {"close, back turned", 0.8f, -kWest, false},
      {"farther than 1.5", 1.7f, kWest, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Level level;
    const Vec3 at = level.Cell(1, 1).Position();
    level.player->SetPosition(at + kWest * c.distance + Vec3(0, 0.02f, 0));
    level.PutEnemy(level.Cell(2, 0).Position(), c.facing);
    ASSERT_TRUE(level.detector->invisible);
    level.PutEnemy(at, c.facing);
    ASSERT_FALSE(level.detector->invisible);
    EXPECT_EQ(level.ai->laughSource->isPlaying(), c.laughs);
  }
}

TEST(RoomDetectorTest, AScreenshotShowsNoEnemyInAHiddenRoomAndShowsItInAnOpenedOne) {
  engine::PlatformOptions options;
  options.offscreen = true;
  options.width = 640;
  options.height = 360;
  auto platform = std::make_unique<engine::Platform>(options);
  if (!platform->CanDraw()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
  {
    Level level;
    engine::World& w = *level.world;
    // The player by the door to B, so that B lies in the picture.
    level.player->SetPosition(level.Cell(1, 1).Position() + Vec3(0, 0.02f, 0));
    bool drawn = false;
    // Shows the last frame, draws the next and reads it back.
    auto frame = [&] {
      if (drawn) platform->Present();
      drawn = true;
      platform->PumpEvents(w);
      w.Step();
      std::vector<uint8_t> rgba;
      int width = 0, height = 0;
      EXPECT_TRUE(w.GetSystem<engine::RenderSystem>().ReadPixels(rgba, width, height));
      return rgba;
    };
    const Vec3 hidden = level.Cell(2, 1).Position() + Vec3(0.2f, 0, -0.3f);
    // The camera settles over the player.
    level.world->RunFrames(240);
    // Pixels that differ around the enemy's place in the picture, clear of
    // the player (whose figure stirs) and the HUD's clock. Rows of the
    // read-back run bottom-up.
    const Vec3 view = engine::Camera::Main()->WorldToViewportPoint(hidden + Vec3(0, 0.5f, 0));
    const Vec3 centre(view.x * 640, view.y * 360, 0);
    auto differing = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
      int n = 0;
      for (int y = std::max(0, static_cast<int>(centre.y) - 30); y < std::min(360, static_cast<int>(centre.y) + 30); ++y) {
        for (int x = std::max(0, static_cast<int>(centre.x) - 30); x < std::min(640, static_cast<int>(centre.x) + 30); ++x) {
          const auto i = static_cast<std::size_t>((y * 640 + x) * 4);
          const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
          if (d > 12) ++n;
        }
      }
      return n;
    };
    // The picture without the enemy: it stands far off, out of the view.
    level.PutEnemy(level.Cell(0, 0).Position() + Vec3(-20, 0, -20), kWest);
    frame();
    const std::vector<uint8_t> empty = frame();

    level.PutEnemy(hidden, kWest);
    ASSERT_TRUE(level.detector->invisible);
    frame();
    EXPECT_LT(differing(empty, frame()), 3) << "the enemy shows in a room not opened";

    // The same place with the enemy forced into view: it would show.
    level.detector->SetEnabled(false);
    level.detector->mainRenderer->SetEnabled(true);
    for (const auto& r : level.detector->otherRenderers) r->SetEnabled(true);
    for (const auto& l : level.detector->lights) l->SetEnabled(true);
    frame();
    EXPECT_GT(differing(empty, frame()), 40) << "the test could not see the enemy at all";
    level.detector->SetEnabled(true);

    // The room opened, the detector shows the enemy by itself.
    level.PutEnemy(hidden, kWest);
    ASSERT_TRUE(level.detector->invisible);
    level.Cell(2, 1).room->Show(false);
    frame();
    EXPECT_FALSE(level.detector->invisible);
    const std::vector<uint8_t> shown = frame();
    level.PutEnemy(level.Cell(0, 0).Position() + Vec3(-20, 0, -20), kWest);
    frame();
    EXPECT_GT(differing(frame(), shown), 40);
  }
  platform.reset();
}
