// The level's ambience (start, pause, fades in game time) and the pause
// music (real-time repeats and fade-in while the game is paused).
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "game/audio/Ambience.hpp"
#include "game/audio/PauseAmbience.hpp"

namespace {

constexpr double kFrame = 0.05;

class AmbienceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::BuildScope build(world);
    auto& o = world.CreateObject("Ambience");
    source = &o.AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClip::Make("bed", 24.0f);
    source->loop = true;
    ambience = &o.AddComponent<Ambience>();
  }
  void TearDown() override { engine::Time::SetTimeScale(1); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  engine::World world{engine::WorldOptions{kFrame}};
  engine::AudioSource* source = nullptr;
  Ambience* ambience = nullptr;
};

}  // namespace

TEST_F(AmbienceTest, StartsWithTheLevelAndPausesWithTheGame) {
  EXPECT_EQ(Ambience::instance, ambience);
  world.Step();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume, 0.1f);
  Frames(10);
  ambience->Pause(true);
  float held = source->time();
  Frames(10);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), held);
  ambience->Pause(false);  // on from where it was, not from the start
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), held);
}

TEST_F(AmbienceTest, FadesSetTheVolumeFrameByFrameThenTellTheirListeners) {
  world.Step();
  int completed = 0;
  ambience->OnFadeComplete.AddListener([&] { ++completed; });

  ambience->Fade(0.4f, 0);  // at once, and nothing to tell
  EXPECT_FLOAT_EQ(source->volume, 0.4f);
  world.Step();
  EXPECT_EQ(completed, 0);

  source->volume = 0.1f;
  ambience->Fade(0, 0.2f);  // the first step runs at once
  EXPECT_NEAR(source->volume, 0.075f, 1e-6);
  const float expected[] = {0.05f, 0.025f, 0.0f};
  for (float v : expected) {
    world.Step();
    EXPECT_NEAR(source->volume, v, 1e-6);
    EXPECT_EQ(completed, 0);
  }
  world.Step();  // the target was reached last frame: now the event
  EXPECT_EQ(completed, 1);
  world.Step();
  EXPECT_EQ(completed, 1);
}

TEST_F(AmbienceTest, AFadeStartedWhilePausedCreepsAtThePausedTimeScale) {
  world.Step();
  engine::Time::SetTimeScale(0.0001f);
  world.Step();
  ambience->Fade(0, 0.2f);
  Frames(100);  // 5 s of real time: a ten-thousandth of it in game time
  EXPECT_NEAR(source->volume, 0.1f - 0.1f * (101 * kFrame * 0.0001f / 0.2f), 1e-5);
  EXPECT_GT(source->volume, 0.09f);
}

namespace {

class PauseMusicTest : public ::testing::Test {
 protected:
  PauseAmbience& Build(bool fadeIn) {
    engine::World::BuildScope build(world);
    screen = &world.CreateObject("Pause Screen");
    screen->SetActive(false);
    source = &screen->AddComponent<engine::AudioSource>();
    auto& music = screen->AddComponent<PauseAmbience>();
    music.clip.clip = {engine::AudioClip::Make("phrase", 1.0f)};
    music.clip.volume = 0.6f;
    music.startDelay = 0.5f;
    music.loopLength = 0.3f;  // shorter than the clip
    music.fadeIn = fadeIn;
    music.fadeDuration = 1.0f;
    music.fadeCurve = AnimationCurve::Linear(0, 0, 1, 1);
    return music;
  }
  void SetUp() override { engine::Time::SetTimeScale(0.0001f); }  // the game is paused
  void TearDown() override { engine::Time::SetTimeScale(1); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  engine::World world{engine::WorldOptions{kFrame}};
  engine::SceneObject* screen = nullptr;
  engine::AudioSource* source = nullptr;
};

}  // namespace

TEST_F(PauseMusicTest, WithoutAFadePlaysAtFullRecordVolumeAfterTheDelayAndRestartsEachLoop) {
  Build(false);
  screen->SetActive(true);
  Frames(8);  // 0.4 s real
  EXPECT_FALSE(source->isPlaying());
  Frames(3);  // 0.55 s
  ASSERT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume, 0.6f);
  // Started again every 0.3 s, before the 1 s clip could end.
  float maxTime = 0;
  for (int i = 0; i < 40; ++i) {
    world.Step();
    EXPECT_TRUE(source->isPlaying());
    maxTime = std::max(maxTime, source->time());
  }
  EXPECT_LT(maxTime, 0.36f);
}

TEST_F(PauseMusicTest, FadesInAlongItsCurveInRealTime) {
  PauseAmbience& music = Build(true);
  screen->SetActive(true);
  Frames(11);  // past the delay: the fade has taken its first step
  EXPECT_GT(music.volume, 0.0f);
  EXPECT_LT(music.volume, 0.15f);
  Frames(10);  // half way
  EXPECT_NEAR(music.volume, 0.55f, 0.06f);
  EXPECT_NEAR(source->volume, music.volume * 0.6f, 1e-6);
  Frames(20);
  EXPECT_FLOAT_EQ(music.volume, 1.0f);
  EXPECT_FLOAT_EQ(source->volume, 0.6f);
}

TEST_F(PauseMusicTest, HidingThePauseScreenEndsItAndShowingItStartsAnew) {
  Build(false);
  screen->SetActive(true);
  Frames(12);
  EXPECT_TRUE(source->isPlaying());
  screen->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  Frames(20);
  screen->SetActive(true);
  Frames(8);  // within the new start delay: silent
  EXPECT_FALSE(source->isPlaying());
  Frames(3);
  EXPECT_TRUE(source->isPlaying());
}

TEST(AnimationCurveTest, JoinsKeysWithLinesAndHoldsTheEnds) {
  const AnimationCurve curve{{{0, 0}, {0.3f, 0.6f}, {0.3f, 0.8f}, {1, 1}}};
  struct Case {
    float t, value;
  } cases[] = {{-1, 0}, {0, 0}, {0.15f, 0.3f}, {0.3f, 0.8f}, {0.65f, 0.9f}, {1, 1}, {2, 1}};
  for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-6) << c.t;
  EXPECT_EQ(AnimationCurve{}.Evaluate(0.5f), 0.0f);
}
