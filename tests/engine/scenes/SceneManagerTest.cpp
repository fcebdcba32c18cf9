/*
 * Checks when a scene change takes hold: at the end of the frame for an ordinary load, after
 * several frames for a background one, and not at all for an unknown index. The fixture registers
 * two builders before each test and clears them afterwards, because the registry is static and
 * would carry over. Tests start a load, step the world and look objects up by name to see which
 * scene is in place.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"

using namespace engine;

namespace {

// Records what value held at the moment of waking: 42 if the builder had finished, 0 if waking
// came first, and -1 if it never woke.
struct Marker : Component {
  int awakeSeen = -1;
  int value = 0;
  void Awake() override { awakeSeen = value; }
};

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Register(0, "menu", [](World& w) { w.CreateObject("menu object"); });
    SceneManager::Register(1, "level", [](World& w) {
      auto& m = w.CreateObject("level object").AddComponent<Marker>();
      m.value = 42;  // set by the builder before anything wakes
    });
  }
  void TearDown() override { SceneManager::ClearRegistry(); }
  World world{WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(SceneManagerTest, LoadTakesEffectAtTheEndOfTheFrame) {
  auto& scenes = world.GetSystem<SceneManager>();
  ASSERT_TRUE(scenes.LoadSceneNow(0));
  auto& kept = world.CreateObject("kept");
  world.KeepAcrossLoads(kept);
  EXPECT_TRUE(scenes.LoadScene(1));
  EXPECT_NE(world.FindByName("menu object"), nullptr);  // still there this frame
  world.Step();
  EXPECT_EQ(world.FindByName("menu object"), nullptr);
  EXPECT_NE(world.FindByName("kept"), nullptr);
  SceneObject* level = world.FindByName("level object");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetComponent<Marker>()->awakeSeen, 42);
  EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
  EXPECT_EQ(scenes.ActiveSceneName(), "level");
}

TEST_F(SceneManagerTest, BackgroundLoadReportsProgressThenSwitches) {
  auto& scenes = world.GetSystem<SceneManager>();
  scenes.LoadSceneNow(0);
  auto load = scenes.LoadSceneAsync(1);
  ASSERT_NE(load, nullptr);
  std::vector<float> progress;
  // The old scene is checked before each step, so it may vanish only in the step that also sets
  // isDone.
  while (!load->isDone) {
    EXPECT_NE(world.FindByName("menu object"), nullptr);
    world.Step();
    progress.push_back(load->progress);
  }
  EXPECT_EQ(progress.size(), static_cast<std::size_t>(SceneManager::kBackgroundFrames));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(world.FindByName("menu object"), nullptr);
  EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
}

TEST_F(SceneManagerTest, UnknownIndexIsLoggedAndIgnored) {
  auto& scenes = world.GetSystem<SceneManager>();
  scenes.LoadSceneNow(0);
  Log::Clear();
  EXPECT_FALSE(scenes.LoadScene(9));
  // An unknown index gives null instead of a load that fails later, so callers have to check
  // before they read isDone.
  EXPECT_EQ(scenes.LoadSceneAsync(9), nullptr);
  world.Step();
  EXPECT_EQ(scenes.ActiveSceneIndex(), 0);
  EXPECT_TRUE(Log::Contains("build index 9", LogLevel::Error));
}

TEST_F(SceneManagerTest, QuitEndsTheRun) {
  Application::Quit();
  EXPECT_TRUE(world.QuitRequested());
}
