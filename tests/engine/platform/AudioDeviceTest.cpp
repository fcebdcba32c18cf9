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

  AudioSource& music = Source(1.0f, true);
  AudioSource& blip = Source(0.02f, false);
  music.Play();
  blip.Play();
  world.Step();
  audio.Sync(world);
  EXPECT_EQ(audio.PlayingVoices(), 2);

  // The callback renders on its own between syncs: the short clip ends in
  // the mixer although the model was not stepped.
  for (int i = 0; i < 400 && audio.PlayingVoices() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(audio.PlayingVoices(), 1);

  music.Stop();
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
