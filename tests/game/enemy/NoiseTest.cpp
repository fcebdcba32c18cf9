// Noise waves: the pool, a wave's growth and fade, and who can hear it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MovingBody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/scenes/NoiseContent.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"

using engine::Vec3;

namespace {

class NoiseTest : public ::testing::Test {
 protected:
  void Build(int waves) {
    {
      engine::World::BuildScope build(world);
      pool = &BuildNoizeVizualisator(world, NoizeVizualisatorValues{waves});
    }
    world.Step();
  }
  NoizeWave& Wave(int i) const { return *pool->noizeWaves.at(static_cast<std::size_t>(i)); }
  bool Active(int i) const { return Wave(i).sceneObject().ActiveInHierarchy(); }
  // Frames until the wave is idle again.
  int FramesToFinish(const NoizeWave& wave) {
    int frames = 0;
    while (wave.sceneObject().ActiveInHierarchy() && frames < 1000) {
      world.Step();
      ++frames;
    }
    return frames;
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  NoizeVizualisator* pool = nullptr;
};

// Counts the "Noize" volumes that reach it.
class Ears : public engine::Component {
 public:
  int heard = 0;
  void OnTriggerEnter(engine::Collider& other) override {
    if (other.CompareTag("Noize")) ++heard;
  }
};

}  // namespace

TEST_F(NoiseTest, ThePoolHandsOutIdleWavesInOrderDropsNoisesWhenFullAndReusesThem) {
  Build(3);
  EXPECT_EQ(NoizeVizualisator::instance, pool);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Active(i));

  EXPECT_EQ(pool->DrawNoizeWave({0, 0, 0}, 1, 3.5f, 3, true), &Wave(0));
  EXPECT_EQ(pool->DrawNoizeWave({1, 0, 0}, 1, 3.5f, 3, true), &Wave(1));
  EXPECT_EQ(pool->DrawNoizeWave({2, 0, 0}, 1, 3.5f, 3, true), &Wave(2));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Active(i));
  // Full: the fourth noise is neither shown nor placed anywhere.
  EXPECT_EQ(pool->DrawNoizeWave({9, 0, 9}, 1, 3.5f, 3, true), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Wave(i).tform->Position().x, static_cast<float>(i), 1e-6f);

  FramesToFinish(Wave(0));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Active(i));
  EXPECT_EQ(pool->DrawNoizeWave({5, 0, 5}, 1, 3.5f, 3, true), &Wave(0));
}

TEST_F(NoiseTest, AWaveLiesOnTheFloorGrowsToItsVolumeAndFadesOut) {
  Build(1);
  NoizeWave& wave = Wave(0);
  const engine::Color start = wave.initColor;
  ASSERT_GT(start.a, 0.0f);
  pool->DrawNoizeWave({1.5f, 1.7f, -2}, 1, 3.5f, 3, true);
  // At height 0 whatever the noise's height; the ring scaled to the reach.
  EXPECT_EQ(wave.tform->Position(), Vec3(1.5f, 0, -2));
  EXPECT_EQ(wave.noizeTransform->LocalScale(), Vec3(3.5f));

  float lastScale = 0;
  float lastAlpha = start.a;
  int frames = 0;
  while (Active(0) && frames < 1000) {
    const float scale = wave.tform->LocalScale().x;
    const float alpha = wave.render->OwnMaterial().color.a;
    EXPECT_GT(scale, lastScale);
    EXPECT_LE(scale, 1.0f);
    EXPECT_LT(alpha, lastAlpha);
    // The fade follows the growth.
    EXPECT_NEAR(alpha, start.a * (1 - scale), 1e-4f);
    lastScale = scale;
    lastAlpha = alpha;
    world.Step();
    ++frames;
  }
  EXPECT_NEAR(lastScale, 1.0f, 1e-4f);
  EXPECT_NEAR(lastAlpha, 0.0f, 1e-4f);
  // sqrt(3) of scale space at 3 per second: about 0.58 s.
  EXPECT_NEAR(frames / 60.0, 0.577, 0.03);
  // Back in the pool: shrunk and at full colour for the next noise.
  EXPECT_EQ(wave.tform->LocalScale(), Vec3(0));
  EXPECT_EQ(wave.render->OwnMaterial().color, start);
}

TEST_F(NoiseTest, GrowthSpeedIsVolumeTimesDrawSpeedClampedBetweenOneAndTheDrawSpeed) {
  Build(1);
  struct Case {
    float volume, drawSpeed, expected;
  } cases[] = {
      {0.1f, 3, 1},     // a quiet noise still grows at 1
      {0.5f, 3, 1.5f},  //
      {1, 3, 3},        //
      {2, 3, 3},        // a loud one no faster than asked
      {0.5f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    pool->DrawNoizeWave({0, 0, 0}, c.volume, 2, c.drawSpeed, true);
    EXPECT_FLOAT_EQ(Wave(0).drawSpeed, c.expected) << c.volume << " at " << c.drawSpeed;
    FramesToFinish(Wave(0));
  }
}

TEST_F(NoiseTest, AWaveOfVolumeZeroEndsBeforeAFramePasses) {
  Build(2);
  pool->DrawNoizeWave({0, 0, 0}, 0, 3.5f, 3, true);
  EXPECT_FALSE(Active(0));
  // And so it does not hold up the pool.
  EXPECT_EQ(pool->DrawNoizeWave({0, 0, 0}, 1, 3.5f, 3, true), &Wave(0));
}

TEST_F(NoiseTest, OnlyAPlayersWaveReachesTheEnemyAndOnlyAsFarAsItsVolume) {
  Build(2);
  // An enemy-like body 2.5 from the noise: a capsule that moves by code.
  auto& enemy = world.CreateObject("Enemy");
  enemy.transform().SetPosition({2.5f, 0, 0});
  auto& body = enemy.AddComponent<engine::CapsuleCollider>();
  body.radius = 0.2f;
  body.height = 1.6f;
  body.center = {0, 0.8f, 0};
  enemy.AddComponent<engine::MovingBody>();
  Ears& ears = enemy.AddComponent<Ears>();
  world.Step();

  struct Case {
    float volume;
    bool isPlayer;
    bool heard;
  } cases[] = {
      {1, true, true},      // reach 3.5
      {0.5f, true, false},  // reach 1.75: grows out before it gets there
      {1, false, false},    // the enemy's own noise has no trigger
  };
  for (const Case& c : cases) {
    ears.heard = 0;
    NoizeWave* wave = pool->DrawNoizeWave({0, 0, 0}, c.volume, 3.5f, 3, c.isPlayer);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->noizeTrigger->enabled(), c.isPlayer);
    FramesToFinish(*wave);
    EXPECT_EQ(ears.heard > 0, c.heard) << "volume " << c.volume << (c.isPlayer ? " player" : " enemy");
  }
}
