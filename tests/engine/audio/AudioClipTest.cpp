// Clips whose samples are synthesized on first need: the length is there at
// once, the recipe runs once, and only when someone is to hear the clip.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

using namespace engine;

namespace {

ClipRef Counted(std::atomic<int>& calls, std::size_t count, std::size_t made) {
  return AudioClip::Synthesized("tone", count, 100, [&calls, made] {
    ++calls;
    return std::vector<float>(made, 0.5f);
  });
}

}  // namespace

TEST(AudioClipTest, ASynthesizedClipHasItsLengthAtOnceAndItsSamplesOnlyWhenAsked) {
  std::atomic<int> calls = 0;
  ClipRef clip = Counted(calls, 250, 250);
  EXPECT_FLOAT_EQ(clip->length, 2.5f);
  EXPECT_TRUE(clip->HasSamples());
  EXPECT_FALSE(clip->SamplesMade());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(clip->Samples().size(), 250u);
  EXPECT_FLOAT_EQ(clip->Samples()[249], 0.5f);
  EXPECT_TRUE(clip->SamplesMade());
  EXPECT_EQ(calls, 1);
}

TEST(AudioClipTest, ARecipeThatBreaksTheLengthIsCutOrPaddedAndSaidSo) {
  struct Case {
    const char* what;
    std::size_t made;
  };
  for (const Case& c : {Case{"short", 180}, Case{"long", 400}}) {
    SCOPED_TRACE(c.what);
    Log::Clear();
    std::atomic<int> calls = 0;
    ClipRef clip = Counted(calls, 250, c.made);
    const std::vector<float>& s = clip->Samples();
    ASSERT_EQ(s.size(), 250u);
    EXPECT_FLOAT_EQ(s[179], 0.5f);
    EXPECT_FLOAT_EQ(s[249], c.made > 250 ? 0.5f : 0.0f);
    EXPECT_TRUE(Log::Contains("made " + std::to_string(c.made) + " samples, not 250", LogLevel::Error));
  }
}

TEST(AudioClipTest, ThreadsAskingTogetherShareOneSynthesis) {
  std::atomic<int> calls = 0;
  ClipRef clip = Counted(calls, 50000, 50000);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { EXPECT_EQ(clip->Samples().size(), 50000u); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(calls, 1);
}

TEST(AudioClipTest, ARateOfZeroIsRefused) {
  EXPECT_THROW(AudioClip::Synthesized("none", 10, 0, [] { return std::vector<float>(10); }), InvalidOperation);
}

// The device's snapshot is where a clip is first heard: it starts making
// the samples of the clips that play, off the game's thread, leaves their
// sources out of the mix until they are made, and never makes the others.
TEST(AudioClipTest, TheSnapshotStartsThePlayingClipsAndMixesThemOnceMade) {
  World world{WorldOptions{0.1}};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> calls = 0;
  auto& playing = world.CreateObject("Playing").AddComponent<AudioSource>();
  playing.clip = AudioClip::Synthesized("slow", 100, 100, [&calls, released] {
    ++calls;
    released.wait();
    return std::vector<float>(100, 0.5f);
  });
  auto& quiet = world.CreateObject("Quiet").AddComponent<AudioSource>();
  std::atomic<int> quietCalls = 0;
  quiet.clip = Counted(quietCalls, 100, 100);
  world.Step();
  playing.Play();
  world.Step();
  std::vector<VoiceState> voices;
  SnapshotSources(world.GetSystem<AudioSystem>(), voices);
  EXPECT_TRUE(voices.empty());
  release.set_value();
  for (int i = 0; i < 500 && !playing.clip->SamplesMade(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SnapshotSources(world.GetSystem<AudioSystem>(), voices);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_NEAR(voices[0].time, 0.1, 1e-6);  // where the source is now, not where it started
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(quiet.clip->SamplesMade());
  EXPECT_EQ(quietCalls, 0);
}
