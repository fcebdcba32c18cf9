// The one-shot pool: free sources handed out, busy ones passed over, the
// pool kept across scene loads, and the sound played when a screen opens.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/audio/EnableSFX.hpp"
#include "game/audio/SoundManager.hpp"

namespace {

constexpr double kFrame = 0.1;

SoundManager& BuildManager(engine::World& w, int pooled) {
  engine::World::BuildScope build(w);
  auto& o = w.CreateObject("Sound Manager");
  auto& manager = o.AddComponent<SoundManager>();
  for (int i = 0; i < pooled; ++i) manager.sources.push_back(o.AddComponent<engine::AudioSource>());
  return manager;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::SceneManager::ClearRegistry(); }

  engine::World world{engine::WorldOptions{kFrame}};
  engine::ClipRef second = engine::AudioClip::Make("a second", 1.0f);
};

}  // namespace

TEST_F(SoundManagerTest, HandsOutFreeSourcesAndReusesThoseThatFinished) {
  SoundManager& m = BuildManager(world, 2);
  ASSERT_EQ(SoundManager::instance, &m);
  engine::AudioSource& a = m.Source();
  EXPECT_EQ(&a, m.sources[0].Get());
  a.clip = second;
  a.Play();
  engine::AudioSource& b = m.Source();
  EXPECT_EQ(&b, m.sources[1].Get());  // the busy one is passed over
  b.clip = engine::AudioClip::Make("long", 10.0f);
  b.Play();

  // All busy: each call adds a source of its own, outside the pool.
  engine::AudioSource& extra1 = m.Source();
  extra1.clip = second;
  extra1.Play();
  engine::AudioSource& extra2 = m.Source();
  EXPECT_NE(&extra1, &extra2);
  EXPECT_NE(&extra1, &a);
  EXPECT_NE(&extra1, &b);
  EXPECT_EQ(m.sources.size(), 2u);
  EXPECT_EQ(m.sceneObject().GetComponents<engine::AudioSource>().size(), 4u);

  // Once the short clip has ended, its source is the free one again.
  for (int i = 0; i < 12; ++i) world.Step();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(&m.Source(), &a);
}

TEST_F(SoundManagerTest, StopSoundsStopsThePoolButNotTheAddedSources) {
  SoundManager& m = BuildManager(world, 1);
  engine::AudioSource& pooled = m.Source();
  pooled.clip = second;
  pooled.Play();
  engine::AudioSource& added = m.Source();
  added.clip = second;
  added.Play();
  m.StopSounds();
  EXPECT_FALSE(pooled.isPlaying());
  EXPECT_TRUE(added.isPlaying());
}

TEST_F(SoundManagerTest, TheFirstManagerOutlivesSceneLoadsAndLaterOnesRemoveThemselves) {
  engine::SceneManager::Register(5, "with a manager", [](engine::World& w) { BuildManager(w, 3); });
  auto& scenes = world.GetSystem<engine::SceneManager>();
  scenes.LoadSceneNow(5);
  SoundManager* first = SoundManager::instance;
  ASSERT_NE(first, nullptr);
  engine::Ref<SoundManager> kept(first);
  for (int load = 0; load < 2; ++load) {
    scenes.LoadScene(5);
    world.Step();  // the load, at the end of the frame
    world.Step();  // the newcomer's removal, deferred to the end of a frame
    EXPECT_EQ(SoundManager::instance, first);
    EXPECT_TRUE(kept);
    EXPECT_EQ(world.FindObjectsOfType<SoundManager>(true).size(), 1u) << "load " << load;
  }
}

TEST_F(SoundManagerTest, EnableSfxPlaysEachTimeItsObjectIsEnabled) {
  SoundManager& m = BuildManager(world, 2);
  auto& popup = world.CreateObject("Pop-up");
  popup.SetActive(false);
  EnableSFX& sfx = popup.AddComponent<EnableSFX>();
  sfx.soundEffect.clip = {second};
  sfx.soundEffect.volume = 0.5f;
  popup.SetActive(true);
  EXPECT_TRUE(m.sources[0]->isPlaying());
  EXPECT_EQ(m.sources[0]->clip, second);
  EXPECT_FLOAT_EQ(m.sources[0]->volume, 0.5f);
  popup.SetActive(false);
  popup.SetActive(true);  // the first is still busy: the next one plays
  EXPECT_TRUE(m.sources[1]->isPlaying());
}
