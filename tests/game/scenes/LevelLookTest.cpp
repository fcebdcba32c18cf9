/*
 * Loads the generated, the laid-out and again the generated level into one world, and after each
 * load checks that the static instance, the component found in the scene and the active volume
 * agree.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/effects/PostProcessing.hpp"

// Both levels carry the post-processing that the pause and the close-ups
// reach through its instance, and smooth their edges.
TEST(LevelLook, EachLevelHasItsOwnPostProcessingFromTheStart) {
  const char* generated = R"({"components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [4, 4]}, "ItemManager": {"maxCabineCount": 5}}})";
  const char* laidOut = R"({"layout": {"rows": ["AA"], "rooms": [{"id": "A", "settings": 0}], "start": [0, 0]},
                            "roomSettings": [{"floor": "#101010", "wall": "#202020"}]})";
  RegisterLevelScenes(ParseLevel(generated, "generated.json"), ParseLevel(laidOut, "laid-out.json"));
  engine::World world{engine::WorldOptions{1.0 / 60}};
  // The repeated index makes the world change levels in both directions. An instance still
  // pointing into the scene before would differ from the component found in the new one.
  for (int index : {kGeneratedLevelIndex, kLaidOutLevelIndex, kGeneratedLevelIndex}) {
    world.GetSystem<engine::SceneManager>().LoadSceneNow(index);
    PostProcessing* post = PostProcessing::instance;
    ASSERT_NE(post, nullptr) << index;
    EXPECT_EQ(world.FindObjectOfType<PostProcessing>(), post) << index;
    EXPECT_EQ(engine::PostProcessVolume::Active(), post->postProcessVolume.Get()) << index;
    EXPECT_TRUE(world.GetSystem<engine::RenderSystem>().settings.antialiasing) << index;
    world.RunFrames(2);
    EXPECT_EQ(post->InitSaturation(), post->postProcessVolume->profile->colorGrading.saturation);
  }
  // The registry is static and not tied to this world, so it is emptied by hand before another
  // test registers its levels.
  engine::SceneManager::ClearRegistry();
}
