// The audio model: how a source's position and playing state move with real
// time, loops, pauses and the listener, with no device involved.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

using namespace engine;

namespace {

constexpr double kFrame = 0.1;  // a round frame keeps positions readable

// One source holds a one-second clip in a world of 0.1 s frames, so n frames at pitch 1 move the
// position by n / 10. The world is declared first because the object and the source are created in
// it.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener's pause is static and outlives the world. It is reset before and after each
    // test, so one that ends while paused cannot hold the sources of the next.
    AudioListener::SetPause(false);
    Log::Clear();
    source.clip = AudioClip::Make("one second", 1.0f);
  }
  void TearDown() override { AudioListener::SetPause(false); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  World world{WorldOptions{kFrame}};
  SceneObject& object = world.CreateObject("speaker");
  AudioSource& source = object.AddComponent<AudioSource>();
};

}  // namespace

TEST_F(AudioSourceTest, AdvancesByRealTimeEvenWhenTheGameIsPaused) {
  // Game time almost stands still, yet three frames still move the source by 3 × 0.1 = 0.3 s.
  Time::SetTimeScale(0.0001f);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
  Frames(3);
  EXPECT_NEAR(source.time(), 0.3, 1e-5);
}

TEST_F(AudioSourceTest, PitchScalesTheAdvanceAndNegativePitchRunsBackwardsFromTheEnd) {
  struct Case {
    float pitch;
    int frames;
    float expected;
  };
  const Case cases[] = {
      {2.0f, 2, 0.4f},
      {0.5f, 4, 0.2f},
      {-1.0f, 3, 0.7f},
      {9.0f, 1, 0.3f},  // clamped to 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    // Pitch is set before Play because a negative pitch starts from the end: three frames at -1
    // give 1.0 - 0.3 = 0.7. The source is still playing from the case before, so Play restarts it
    // and no position carries over.
    source.pitch = c.pitch;
    source.Play();
    Frames(c.frames);
    EXPECT_NEAR(source.time(), c.expected, 1e-5);
    EXPECT_TRUE(source.isPlaying());
  }
}

TEST_F(AudioSourceTest, EndOfClipWrapsWhenLoopingAndStopsOtherwise) {
  source.loop = true;
  source.Play();
  // 1.2 s in a clip of 1 s wraps to 0.2, where the second half of the test begins.
  Frames(12);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.2, 1e-5);

  source.loop = false;
  // From 0.2, seven frames reach 0.9, still inside the clip. The eighth reaches 1.0, which stops
  // the source and rewinds it to 0.
  Frames(7);
  EXPECT_TRUE(source.isPlaying());
  Frames(1);  // reaches the end
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, BackwardsLoopWrapsToTheEnd) {
  source.loop = true;
  source.pitch = -1;
  source.Play();
  Frames(13);  // 1.0 - 1.3 wraps to 0.7
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.7, 1e-5);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayOrUnPauseResumesIt) {
  source.Play();
  Frames(3);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  // Frames that pass during the pause are not made up later: the position is 0.3 before and after
  // them, and 0.4 one frame after UnPause.
  Frames(5);
  EXPECT_NEAR(source.time(), 0.3, 1e-5);

  source.UnPause();
  Frames(1);
  EXPECT_NEAR(source.time(), 0.4, 1e-5);

  source.Pause();
  source.Play();  // resumes, as the ambience relies on
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.4, 1e-5);

  source.Play();  // a playing source starts again
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, PauseAndUnPauseDoNotStartAStoppedSource) {
  source.Pause();
  source.UnPause();
  EXPECT_FALSE(source.isPlaying());
  // If UnPause had started the source, these frames would move its position away from 0.
  Frames(2);
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsSourcesUnlessTheyIgnoreIt) {
  AudioSource& music = world.CreateObject("pause music").AddComponent<AudioSource>();
  // Ten seconds, so the music cannot end during the test.
  music.clip = AudioClip::Make("music", 10.0f);
  music.ignoreListenerPause = true;
  source.Play();
  music.Play();
  Frames(2);

  AudioListener::SetPause(true);
  Frames(3);
  // Unlike Pause, the listener's pause leaves isPlaying true; only IsHeldByListener tells that the
  // source stands still. It stays at 0.2 while the music runs on through all five frames to 0.5.
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(source.IsHeldByListener());
  EXPECT_NEAR(source.time(), 0.2, 1e-5);
  EXPECT_FALSE(music.IsHeldByListener());
  EXPECT_NEAR(music.time(), 0.5, 1e-5);

  AudioListener::SetPause(false);
  Frames(1);
  // Continues from 0.2 by a single frame, without catching up on the three that were held.
  EXPECT_NEAR(source.time(), 0.3, 1e-5);
}

TEST_F(AudioSourceTest, PlayingWithoutAClipWarnsAndDoesNothing) {
  source.clip.reset();
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(Log::Contains("no clip", LogLevel::Warning));
}

TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsAndDisabledSourcesRefuseToPlay) {
  auto& system = world.GetSystem<AudioSystem>();
  source.Play();
  Frames(2);
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
  // The system lists only enabled sources on active objects, so disabling takes this one out at
  // once, with no frame in between.
  EXPECT_TRUE(system.Sources().empty());

  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(Log::Contains("disabled", LogLevel::Warning));

  source.SetEnabled(true);
  ASSERT_EQ(system.Sources().size(), 1u);
  // Enabling put the source back in the list but did not resume it, so it needs its own Play
  // before deactivation can be seen to stop it.
  source.Play();
  object.SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(system.Sources().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEveryEnable) {
  AudioSource& jingle = world.CreateObject("jingle").AddComponent<AudioSource>();
  jingle.clip = AudioClip::Make("jingle", 1.0f);
  jingle.playOnAwake = true;
  EXPECT_FALSE(jingle.isPlaying());  // the clip came after the enable
  jingle.SetEnabled(false);
  jingle.SetEnabled(true);
  EXPECT_TRUE(jingle.isPlaying());
}

TEST_F(AudioSourceTest, SetTimeStaysWithinTheClip) {
  source.Play();
  source.SetTime(0.25f);
  EXPECT_FLOAT_EQ(source.time(), 0.25f);
  // Out of range values are clamped to the clip: 5 becomes its length of 1, and -1 becomes 0.
  source.SetTime(5.0f);
  EXPECT_FLOAT_EQ(source.time(), 1.0f);
  source.SetTime(-1.0f);
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST(AudioClipTest, LengthFollowsFromTheSamplesAndABadRateIsRefused) {
  // 22050 samples at 44100 per second last 0.5 s. A rate of 0 would leave the length undefined and
  // throws.
  ClipRef clip = AudioClip::FromSamples("beep", std::vector<float>(22050, 0.5f), 44100);
  EXPECT_FLOAT_EQ(clip->length, 0.5f);
  EXPECT_TRUE(clip->HasSamples());
  // Make gives a clip a length but no sample data, which is enough for tests of position and
  // state.
  EXPECT_FALSE(AudioClip::Make("silent", 2.0f)->HasSamples());
  EXPECT_THROW(AudioClip::FromSamples("bad", {0.0f}, 0), InvalidOperation);
}

namespace {

// Stands for the scene loader: builds objects inside a system's hook.
class Spawner : public WorldSystem {
 public:
  explicit Spawner(World& world) : WorldSystem(world) {}
  void FrameEnd() override {
    // Runs once; otherwise every frame would add a source and the test's count of one would fail.
    if (spawned) return;
    spawned = true;
    AudioSource& s = world().CreateObject("loaded").AddComponent<AudioSource>();
    s.clip = AudioClip::Make("loaded", 1.0f);
    s.Play();
  }
  bool spawned = false;
};

class Idle : public WorldSystem {
 public:
  explicit Idle(World& world) : WorldSystem(world) {}
};

}  // namespace

TEST(AudioSystemTest, SourceMadeInsideAnotherSystemsHookJoinsTheModel) {
  // This test does not use the fixture, so it must clear the shared pause itself.
  AudioListener::SetPause(false);
  World world{WorldOptions{kFrame}};
  world.GetSystem<Spawner>();
  world.GetSystem<Idle>();  // a hook still to run after the spawner's
  world.Step();  // the audio system is created while the hooks run
  world.Step();
  // Looks the system up without asking for its creation, so a null result would show that the
  // spawned source had not brought it into being.
  AudioSystem* audio = world.FindSystem<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  ASSERT_EQ(audio->Sources().size(), 1u);
  // The source starts at the end of the first frame, so only the second one moves it: 0.1, not
  // 0.2.
  EXPECT_NEAR(audio->Sources()[0]->time(), 0.1, 1e-5);
}
