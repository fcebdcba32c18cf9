// The sound device on SDL's dummy driver (a silent card that calls back in
// real time), a driver that cannot start, and mute.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/AudioDevice.hpp"

namespace engine {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts back what was there.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (saved_) setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> saved_;
};

std::size_t SilentLines() {
  std::size_t n = 0;
  for (const LogEntry& e : Log::Entries()) n += e.text.find("runs silent") != std::string::npos;
  return n;
}

class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    AudioListener::SetPause(false);
  }

  AudioSource& Source(float seconds, bool loop) {
    AudioSource& s = world.CreateObject("speaker").AddComponent<AudioSource>();
    std::vector<float> tone(static_cast<std::size_t>(seconds * 8000), 0.25f);
    s.clip = AudioClip::FromSamples("tone", std::move(tone), 8000);
    s.loop = loop;
    return s;
  }

  World world{WorldOptions{1.0 / 60}};
};

}  // namespace

TEST_F(AudioDeviceTest, TheDummyDriverOpensADeviceThatPlaysTheModel) {
  AudioDriver driver("dummy");
  AudioDevice audio(false);
  ASSERT_TRUE(audio.IsOpen());
  EXPECT_GT(audio.SampleRate(), 0);
  EXPECT_EQ(SilentLines(), 0u);

  // Clips far longer than the test: nothing can end between the sync and
  // the count.
  AudioSource& music = Source(1.0f, true);
  AudioSource& voice = Source(60.0f, false);
  music.Play();
  voice.Play();
  world.Step();
  audio.Sync(world);
  EXPECT_EQ(audio.PlayingVoices(), 2);

  // The callback renders on its own between syncs: a short clip ends in the
  // mixer although the model is not stepped. Once the device has rendered
  // more than the clip after the sync, it has ended, however fast or slow
  // the audio thread ran.
  AudioSource& blip = Source(0.02f, false);
  blip.Play();
  world.Step();
  audio.Sync(world);
  const std::uint64_t synced = audio.RenderedFrames();
  const auto past = static_cast<std::uint64_t>(0.02 * audio.SampleRate()) + 1;
  // Only a stuck audio thread makes this wait long; it is not a timing.
  for (int i = 0; i < 20000 && audio.RenderedFrames() - synced <= past; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GT(audio.RenderedFrames() - synced, past) << "the device never rendered";
  EXPECT_EQ(audio.PlayingVoices(), 2) << "the blip ended, the others play on";

  music.Stop();
  voice.Stop();
  world.Step();
  audio.Sync(world);
  EXPECT_EQ(audio.PlayingVoices(), 0);
}

TEST_F(AudioDeviceTest, ADriverThatCannotStartLeavesTheGameSilentAndSaysSoOnce) {
  AudioDriver driver("nonexistent");
  AudioDevice audio(false);
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_EQ(audio.SampleRate(), 0);
  EXPECT_EQ(SilentLines(), 1u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio is shut again";

  Source(1.0f, true).Play();
  for (int i = 0; i < 3; ++i) {
    world.Step();
    audio.Sync(world);
  }
  EXPECT_EQ(audio.PlayingVoices(), 0);
  EXPECT_EQ(SilentLines(), 1u);
}

TEST_F(AudioDeviceTest, MuteNeverOpensADevice) {
  AudioDriver driver("dummy");  // one would open
  AudioDevice audio(true);
  EXPECT_TRUE(audio.IsMuted());
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(SilentLines(), 0u) << "muting is asked for, not a fault to report";

  AudioSource& s = Source(1.0f, false);
  s.Play();
  world.Step();
  audio.Sync(world);
  EXPECT_EQ(audio.PlayingVoices(), 0);
  EXPECT_TRUE(s.isPlaying()) << "the model plays on without a device";
}

}  // namespace engine
