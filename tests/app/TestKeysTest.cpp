// The keys kept for testing, in the shipped house through scripted input:
// without --test-keys P deals nothing and W walks; with it P deals every
// candy, W is left alone, and the escape time of such a run is not reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptedInput.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/flow/TestKeys.hpp"
#include "game/flow/Timer.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/level/LevelFile.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/scenes/LevelScenes.hpp"

namespace {

TEST(TestKeysTest, ActOnlyWithTheFlagAndAHelpedRunReportsNoScore) {
  RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
  struct Case {
    bool testKeys;
    int candies;
    bool walked;
    bool reported;
  } cases[] = {{false, 0, true, true}, {true, 5, false, false}};
  for (const Case& c : cases) {
    TestKeys::enabled = c.testKeys;
    TestKeys::Reset();
    engine::Log::Clear();
    std::vector<engine::WindowEvent> events;
    engine::InputScriptError error;
    ASSERT_TRUE(engine::ParseInputScript("10 key down P\n11 key up P\n20 key down W\n80 key up W\n"
                                         "90 key down O\n91 key up O\n",
                                         events, error));
    engine::PlatformOptions po;
    po.headless = true;
    engine::Random::Shared().Seed(7);
    engine::World world(engine::WorldOptions{1.0 / 60});
    engine::Platform platform(po);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    app::InputPlayback playback(std::move(events));
    engine::Vec3 start{0, 0, 0};
    for (int64_t i = 1; i <= 100; ++i) {
      playback.DeliverDue(platform, world);
      platform.PumpEvents(world);
      world.Step();
      if (i == 1) start = PlayerMovement::instance->Position();
    }
    EXPECT_EQ(Inventory::instance->CandiesCount, c.candies) << c.testKeys;
    const float north = PlayerMovement::instance->Position().z - start.z;
    if (c.walked) EXPECT_GT(north, 0.5f) << "W walks like Up";
    else EXPECT_LT(std::abs(north), 0.05f) << "W is no walking key beside the test keys";
    EXPECT_EQ(TestKeys::Used(), c.testKeys);
    // The lock opening stops the timer, which reports the time.
    world.Guard(*Timer::instance, "StopTimer", [] { Timer::instance->StopTimer(); });
    EXPECT_EQ(engine::Log::Contains("games service: reported"), c.reported) << c.testKeys;
    const std::string said = "this run reports no score";
    EXPECT_EQ(engine::Log::Contains(said, engine::LogLevel::Info), c.testKeys);
  }
  TestKeys::enabled = false;
  TestKeys::Reset();
  engine::SceneManager::ClearRegistry();
}

}  // namespace
