// The player's footsteps, and sounds that fade with distance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"
#include "game/scenes/NoiseContent.hpp"
#include "game/enemy/DistantSound.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/player/PlayerRig.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {

// A player on no floor (the controller's gravity does not matter here)
// with its feet and a pool of waves.
class FootStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      engine::World::BuildScope build(world);
      rig = PlayerRig::Build(world, {0, 0, 0});
      auto& feet = world.CreateObject("Feet", &rig.player->transform());
      source = &feet.AddComponent<engine::AudioSource>();
      steps = &rig.player->sceneObject().AddComponent<FootSteps>();
      steps->player = *rig.player;
      steps->source = *source;
      for (int i = 0; i < 3; ++i) {
        steps->steps.push_back(engine::AudioClip::FromSamples("step", std::vector<float>(2205, 0.1f), 22050));
      }
      steps->stepSpeed = 0.4f;
      rig.player->footSteps = *steps;
      pool = &BuildNoizeVizualisator(world, NoizeVizualisatorValues{16});
    }
    world.Step();
  }
  // Holds the joystick straight up at `deflection`; the player stays put.
  void Push(float deflection) {
    rig.Push(Vec2(0, deflection));
    rig.player->canControl = false;
  }
  // Runs `frames` frames and counts the steps that fell.
  int CountSteps(int frames) {
    int count = 0;
    for (int i = 0; i < frames; ++i) {
      const int before = steps->stepCounter;
      world.Step();
      if (steps->stepCounter != before) ++count;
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
  PlayerRig rig;
  engine::AudioSource* source = nullptr;
  FootSteps* steps = nullptr;
  NoizeVizualisator* pool = nullptr;
};

}  // namespace

TEST_F(FootStepsTest, VolumeFollowsTheDeflectionAboveFourTenths) {
  struct Case {
    float deflection, volume;
  } cases[] = {{0, 0}, {0.3f, 0}, {0.4f, 0}, {0.7f, 0.5f}, {1, 1}};
  for (const Case& c : cases) {
    Push(c.deflection);
    world.Step();
    EXPECT_NEAR(steps->Volume(), c.volume, 1e-5f) << c.deflection;
    EXPECT_NEAR(source->volume, c.volume * steps->stepsVolume, 1e-5f) << c.deflection;
  }
}

TEST_F(FootStepsTest, StepsFallInProportionToThePushAndNotAtAllWhenReleased) {
  EXPECT_EQ(CountSteps(120), 0);
  EXPECT_TRUE(ActiveWaves().empty());

  // Two seconds: a step every 0.4 s at full push, every 0.8 s at half.
  Push(1);
  const int full = CountSteps(120);
  Push(0.5f);
  const int half = CountSteps(120);
  EXPECT_GE(full, 4);
  EXPECT_LE(full, 6);
  EXPECT_GE(half, 2);
  EXPECT_LE(half, 3);

  // A released stick stops the step clock.
  rig.Release();
  EXPECT_EQ(CountSteps(120), 0);
}

TEST_F(FootStepsTest, AStepPlaysPansInTurnAndDrawsAHearableWaveJustAheadOfThePlayer) {
  rig.player->transform().SetPosition({2, 0.3f, 1});
  rig.player->transform().SetRotation(engine::math::Euler(0, 90, 0));  // facing +x
  Push(1);
  ASSERT_EQ(CountSteps(1), 1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->panStereo, 1.0f);
  std::vector<NoizeWave*> waves = ActiveWaves();
  ASSERT_EQ(waves.size(), 1u);
  EXPECT_NEAR(waves[0]->tform->Position().x, 2.1f, 1e-5f);
  EXPECT_NEAR(waves[0]->tform->Position().z, 1.0f, 1e-5f);
  EXPECT_EQ(waves[0]->noizeTransform->LocalScale(), Vec3(steps->maxStepNoiseDistance));
  EXPECT_TRUE(waves[0]->noizeTrigger->enabled());

  ASSERT_EQ(CountSteps(25), 1);
  EXPECT_EQ(source->panStereo, -1.0f);
  EXPECT_EQ(steps->stepCounter, 2);
  ASSERT_EQ(CountSteps(25), 1);
  // Back to the first sound after the last.
  EXPECT_EQ(steps->stepCounter, 0);
}

TEST_F(FootStepsTest, ACreepingStepSoundsAtVolumeZeroAndLeavesNoWave) {
  Push(0.4f);
  ASSERT_EQ(CountSteps(1), 1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->volume, 0.0f);
  EXPECT_TRUE(ActiveWaves().empty());
}

TEST_F(FootStepsTest, TheRespawnSwitchesTheFeetBackOn) {
  steps->SetEnabled(false);
  Push(1);
  EXPECT_EQ(CountSteps(60), 0);
  rig.player->ResetPlayer();
  rig.player->canControl = false;
  EXPECT_TRUE(steps->enabled());
  EXPECT_GT(CountSteps(60), 0);
}

TEST(DistantSoundTest, VolumeFallsWithFloorDistanceToTheListenerWhateverTheHeight) {
  engine::World world{engine::WorldOptions{1.0 / 50}};
  auto& speaker = world.CreateObject("Speaker");
  auto& source = speaker.AddComponent<engine::AudioSource>();
  source.volume = 0.8f;
  auto& fade = speaker.AddComponent<DistantSound>();
  auto& ear = world.CreateObject("Listener");

  // Without a listener the volume is left alone.
  world.Step();
  EXPECT_EQ(source.volume, 0.8f);

  fade.listener = ear.transform();
  struct Case {
    Vec3 at;
    float mult;
  } cases[] = {
      {{0, 0, 0}, 1},
      {{0, 4, 0}, 1},  // straight above: as loud as beside
      {{3, 2, 4}, 0.5f},
      {{0, 0, 10}, 0},
      {{0, 0, 15}, -0.5f},  // beyond the reach: below zero, which plays silent
  };
  for (const Case& c : cases) {
    ear.transform().SetPosition(c.at);
    world.Step();
    EXPECT_NEAR(fade.volumeMult, c.mult, 1e-5f);
    EXPECT_NEAR(source.volume, c.mult * 0.8f, 1e-5f);
    EXPECT_NEAR(source.EffectiveVolume(), std::max(0.0f, c.mult * 0.8f), 1e-5f);
  }
}
