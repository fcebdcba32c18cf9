// The enemy's running steps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "game/scenes/NoiseContent.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/enemy/RunSteps.hpp"

using engine::Vec3;

namespace {

// The enemy reduced to what its steps read: the agent's velocity and the
// vector to the player, both set by hand (the controller and the agent are
// switched off).
class RunStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      engine::World::BuildScope build(world);
      auto& enemy = world.CreateObject("Enemy");
      enemy.transform().SetPosition({3, 0.5f, -1});
      agent = &enemy.AddComponent<engine::NavMeshAgent>();
      agent->SetEnabled(false);
      ai = &enemy.AddComponent<RipperAI>();
      ai->SetEnabled(false);
      ai->agent = *agent;
      source = &enemy.AddComponent<engine::AudioSource>();
      source->volume = 0.8f;
      steps = &enemy.AddComponent<RunSteps>();
      steps->AI = *ai;
      steps->stepSource = *source;
      for (int i = 0; i < 2; ++i) {
        steps->stepSounds.push_back(engine::AudioClip::FromSamples("run", std::vector<float>(2205, 0.1f), 22050));
      }
      pool = &BuildNoizeVizualisator(world, NoizeVizualisatorValues{8});
    }
    world.Step();
  }
  // Frames in which a step fell, out of `frames`.
  int CountSteps(int frames) {
    int count = 0;
    for (int i = 0; i < frames; ++i) {
      const int before = steps->index;
      world.Step();
      if (steps->index != before) ++count;
    }
    return count;
  }
  std::vector<NoizeWave*> ActiveWaves() const {
    std::vector<NoizeWave*> out;
    for (const auto& w : pool->noizeWaves) {
      if (w->sceneObject().ActiveInHierarchy()) out.push_back(w.Get());
    }
    return out;
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::NavMeshAgent* agent = nullptr;
  RipperAI* ai = nullptr;
  engine::AudioSource* source = nullptr;
  RunSteps* steps = nullptr;
  NoizeVizualisator* pool = nullptr;
};

}  // namespace

TEST_F(RunStepsTest, OnlyARunningEnemyStepsAndNotAtChaseSpeed) {
  ai->PlayerVector = {2, 0, 0};
  agent->SetVelocity({1.15f, 0, 0});
  EXPECT_EQ(CountSteps(60), 0);
  agent->SetVelocity({1.25f, 0, 0});
  EXPECT_EQ(CountSteps(60), 0);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(ActiveWaves().empty());

  // At once, then one a fifth of a second.
  agent->SetVelocity({1.2f, 0, 0.8f});
  ASSERT_EQ(CountSteps(1), 1);
  EXPECT_TRUE(source->isPlaying());
  const int count = CountSteps(59);
  EXPECT_GE(count, 4);
  EXPECT_LE(count, 5);
}

TEST_F(RunStepsTest, StepsGrowLouderAsTheEnemyNearsThePlayerAndTheirWavesAreSeenNotHeard) {
  agent->SetVelocity({0, 0, 2});
  struct Case {
    float playerDistance, loudness;
  } cases[] = {{0, 1}, {2.5f, 0.5f}, {5, 0}, {8, 0}};
  for (const Case& c : cases) {
    ai->PlayerVector = {0, 0, c.playerDistance};
    ASSERT_GE(CountSteps(13), 1);
    EXPECT_NEAR(steps->delta, c.loudness, 1e-5f) << c.playerDistance;
    EXPECT_NEAR(source->volume, c.loudness * 0.8f, 1e-5f) << c.playerDistance;
  }
  // Even a step too far away to hear shows its wave, at the enemy's feet.
  std::vector<NoizeWave*> waves = ActiveWaves();
  ASSERT_FALSE(waves.empty());
  for (NoizeWave* w : waves) {
    EXPECT_FALSE(w->noizeTrigger->enabled());
    EXPECT_EQ(w->noizeTransform->LocalScale(), Vec3(5));
    EXPECT_EQ(w->tform->Position(), Vec3(3, 0, -1));
  }
}
