// The mixer, with no device: a world's sources are snapshotted and mixed
// into a buffer. Rates are chosen so that one world frame is a whole number
// of output frames and clip samples, which keeps positions exact.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"

using namespace engine;

namespace {

constexpr int kRate = 1000;         // output and clip frames per second
constexpr double kFrame = 0.01;     // a world frame: 10 output frames
constexpr int kFramesPerStep = 10;
const float kHalf = std::sqrt(0.5f);

// Sample i holds (i + 1) / divisor, so an output value names the sample it
// came from and silence (0) is never a sample.
std::vector<float> Ramp(int n, float divisor = 100) {
  std::vector<float> s(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = (i + 1) / divisor;
  return s;
}

struct Stereo {
  std::vector<float> left, right;
};

class MixTest : public ::testing::Test {
 protected:
  void SetUp() override { AudioListener::SetPause(false); }
  void TearDown() override { AudioListener::SetPause(false); }

  AudioSource& Source(std::vector<float> samples, int rate = kRate) {
    AudioSource& s = world.CreateObject("speaker").AddComponent<AudioSource>();
    s.clip = AudioClip::FromSamples("clip", std::move(samples), rate);
    return s;
  }

  // What a device does after world.Step(): snapshot, then hand it over.
  void Sync() {
    const double now = world.clock().realTime;
    SnapshotSources(world.GetSystem<AudioSystem>(), states);
    mixer.Apply(states, now - lastSync);
    lastSync = now;
  }

  Stereo Render(int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 99.0f);  // overwritten
    mixer.Render(out.data(), frames);
    Stereo s;
    for (int i = 0; i < frames; ++i) {
      s.left.push_back(out[2 * static_cast<std::size_t>(i)]);
      s.right.push_back(out[2 * static_cast<std::size_t>(i) + 1]);
    }
    return s;
  }

  // Runs the model and the mixer side by side, as a device keeping up does.
  Stereo Steps(int n) {
    Stereo all;
    for (int i = 0; i < n; ++i) {
      world.Step();
      Sync();
      Stereo s = Render(kFramesPerStep);
      all.left.insert(all.left.end(), s.left.begin(), s.left.end());
      all.right.insert(all.right.end(), s.right.begin(), s.right.end());
    }
    return all;
  }

  World world{WorldOptions{kFrame}};
  AudioMixer mixer{kRate};
  std::vector<VoiceState> states;
  double lastSync = 0;
};

void ExpectSamples(const std::vector<float>& got, const std::vector<float>& want, float scale = 1.0f) {
  ASSERT_GE(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i] * scale, 1e-5f) << "frame " << i;
}

}  // namespace

TEST_F(MixTest, VolumeMasterVolumeAndEqualPowerPan) {
  struct Case {
    const char* name;
    float volume, master, pan;
    bool mute;
    float left, right;  // gains expected on each side
  };
  const float c38 = std::cos(3 * 3.14159265f / 8), s38 = std::sin(3 * 3.14159265f / 8);
  const Case cases[] = {
      {"centre", 1, 1, 0, false, kHalf, kHalf},
      {"hard left", 1, 1, -1, false, 1, 0},
      {"hard right", 1, 1, 1, false, 0, 1},
      {"half right", 1, 1, 0.5f, false, c38, s38},
      {"volume × master", 0.5f, 0.5f, -1, false, 0.25f, 0},
      {"volume and pan clamped", 3, 1, -4, false, 1, 0},
      {"master clamped", 1, 7, 1, false, 0, 1},
      {"muted", 1, 1, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w{WorldOptions{kFrame}};
    AudioSource& s = w.CreateObject("speaker").AddComponent<AudioSource>();
    s.clip = AudioClip::FromSamples("clip", Ramp(8), kRate);
    s.volume = c.volume;
    s.panStereo = c.pan;
    s.mute = c.mute;
    w.GetSystem<AudioSystem>().volume = c.master;
    s.Play();
    AudioMixer m{kRate};
    SnapshotSources(w.GetSystem<AudioSystem>(), states);
    m.Apply(states, 0);
    std::vector<float> out(16);
    m.Render(out.data(), 8);
    for (int i = 0; i < 8; ++i) {
      const float sample = (i + 1) / 100.0f;
      EXPECT_NEAR(out[2 * i], sample * c.left, 1e-6f);
      EXPECT_NEAR(out[2 * i + 1], sample * c.right, 1e-6f);
    }
  }
}

TEST_F(MixTest, AVolumeChangeGlidesInsteadOfStepping) {
  AudioSource& s = Source(std::vector<float>(1000, 0.5f));
  s.loop = true;
  s.panStereo = -1;
  s.Play();
  Sync();
  Render(kFramesPerStep);
  world.Step();
  s.mute = true;
  Sync();
  Stereo out = Render(kFramesPerStep);
  const int ramp = static_cast<int>(AudioMixer::kGainRamp * kRate);
  for (int i = 0; i + 1 < ramp; ++i) {
    EXPECT_LT(out.left[static_cast<std::size_t>(i)], i == 0 ? 0.5f : out.left[static_cast<std::size_t>(i - 1)]);
    EXPECT_GT(out.left[static_cast<std::size_t>(i)], 0.0f) << "frame " << i;
  }
  for (int i = ramp; i < kFramesPerStep; ++i) EXPECT_EQ(out.left[static_cast<std::size_t>(i)], 0.0f);
  EXPECT_EQ(mixer.PlayingVoices(), 1) << "a muted voice runs on silently";
}

TEST_F(MixTest, PitchAndClipRateSetTheReadSpeedAndDirection) {
  struct Case {
    const char* name;
    float pitch;
    int clipRate;
    std::vector<float> want;  // left channel, hard left; the voice then ends
  };
  const Case cases[] = {
      {"pitch 1", 1, kRate, {1, 2, 3, 4, 5, 6}},
      {"pitch 2 reads every other sample", 2, kRate, {1, 3, 5}},
      {"pitch 0.5 interpolates between samples", 0.5f, kRate, {1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 6}},
      {"a clip at half the output rate", 1, kRate / 2, {1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 6}},
      {"pitch -1 plays it backwards from its end", -1, kRate, {6, 5, 4, 3, 2, 1}},
      {"pitch -2", -2, kRate, {6, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w{WorldOptions{kFrame}};
    AudioSource& s = w.CreateObject("speaker").AddComponent<AudioSource>();
    s.clip = AudioClip::FromSamples("clip", Ramp(6), c.clipRate);
    s.pitch = c.pitch;
    s.panStereo = -1;
    s.Play();
    AudioMixer m{kRate};
    SnapshotSources(w.GetSystem<AudioSystem>(), states);
    m.Apply(states, 0);
    const int frames = static_cast<int>(c.want.size()) + 4;
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    m.Render(out.data(), frames);
    for (int i = 0; i < frames; ++i) {
      const float want = i < static_cast<int>(c.want.size()) ? c.want[static_cast<std::size_t>(i)] / 100.0f : 0.0f;
      EXPECT_NEAR(out[2 * static_cast<std::size_t>(i)], want, 1e-6f) << "frame " << i;
    }
    EXPECT_EQ(m.PlayingVoices(), 0) << "the clip has ended";
  }
}

TEST_F(MixTest, LoopsWrapAcrossBufferBoundariesInBothDirections) {
  AudioSource& forwards = Source(Ramp(3));
  forwards.loop = true;
  forwards.panStereo = -1;
  AudioSource& backwards = Source(Ramp(3));
  backwards.loop = true;
  backwards.pitch = -1;
  backwards.panStereo = 1;
  forwards.Play();
  backwards.Play();  // from the end
  Sync();
  Stereo a = Render(4), b = Render(4);
  ExpectSamples(a.left, {1, 2, 3, 1}, 0.01f);
  ExpectSamples(b.left, {2, 3, 1, 2}, 0.01f);
  ExpectSamples(a.right, {3, 2, 1, 3}, 0.01f);
  ExpectSamples(b.right, {2, 1, 3, 2}, 0.01f);
  EXPECT_EQ(mixer.PlayingVoices(), 2);
}

TEST_F(MixTest, ALoopKeepsItsOwnPositionAcrossSnapshots) {
  // The model wraps the loop in its own time; the mixer, in step, must not
  // see that as a jump.
  AudioSource& s = Source(Ramp(25));
  s.loop = true;
  s.panStereo = -1;
  s.Play();
  Sync();
  Stereo out = Steps(6);  // 60 frames over a 25-sample loop
  ASSERT_EQ(out.left.size(), 60u);
  for (int i = 0; i < 60; ++i) EXPECT_NEAR(out.left[static_cast<std::size_t>(i)], (i % 25 + 1) / 100.0f, 1e-6f) << i;
}

TEST_F(MixTest, TheListenerPauseSilencesAndHoldsTheVoice) {
  AudioSource& held = Source(Ramp(100));
  held.panStereo = -1;
  AudioSource& music = Source(Ramp(100));
  music.ignoreListenerPause = true;
  music.panStereo = 1;
  held.Play();
  music.Play();
  Sync();
  Steps(1);  // the mixer has read samples 0..9 of both

  // Scripts pause during a frame, between the model's advance and the sync.
  world.Step();
  AudioListener::SetPause(true);
  Sync();
  Stereo paused = Render(kFramesPerStep);
  Stereo more = Steps(3);
  paused.left.insert(paused.left.end(), more.left.begin(), more.left.end());
  for (float v : paused.left) EXPECT_EQ(v, 0.0f);
  EXPECT_NEAR(paused.right[0], 11 / 100.0f, 1e-6f) << "the music ignores the pause";

  world.Step();
  AudioListener::SetPause(false);
  Sync();
  Stereo resumed = Render(kFramesPerStep);
  EXPECT_NEAR(resumed.left[0], 11 / 100.0f, 1e-6f) << "resumes at the sample it was held at";
  EXPECT_NEAR(held.time(), 0.02, 1e-6);
}

TEST_F(MixTest, SnapshotsFollowJumpsAndDriftButNotSmallDifferences) {
  AudioSource& s = Source(Ramp(1000, 2000));
  s.panStereo = -1;
  s.Play();
  Sync();
  auto next = [&] { return Render(1).left[0] * 2000.0f - 1.0f; };  // the sample index read next

  // A device running 3 ms behind the model keeps its own position: no click.
  Render(7);
  world.Step();
  Sync();
  EXPECT_NEAR(next(), 7, 1e-3);

  // SetTime: the model jumps and the mixer follows.
  world.Step();
  s.SetTime(0.5f);
  Sync();
  EXPECT_NEAR(next(), 500, 1e-3);

  // Play() on a playing source restarts it.
  world.Step();
  s.Play();
  Sync();
  EXPECT_NEAR(next(), 0, 1e-3);

  // A device that stalled for a while (no rendering for 0.3 s) catches up
  // with the model instead of lagging further behind.
  for (int i = 0; i < 30; ++i) {
    world.Step();
    Sync();
  }
  EXPECT_LE(std::abs(next() - s.time() * kRate), AudioMixer::kDriftTolerance * kRate);

  // A stopped source leaves the mixer.
  s.Stop();
  world.Step();
  Sync();
  EXPECT_TRUE(mixer.Voices().empty());
  for (float v : Render(4).left) EXPECT_EQ(v, 0.0f);
}

TEST_F(MixTest, VoicesAddUpAndTheSumIsClamped) {
  std::vector<float> loud(8, 0.8f);
  for (int i = 0; i < 2; ++i) {
    AudioSource& s = Source(loud);
    s.panStereo = -1;
    s.Play();
  }
  Sync();
  Stereo out = Render(4);
  for (float v : out.left) EXPECT_EQ(v, 1.0f);

  AudioMixer small{kRate, 1};
  small.Apply(states, 0);
  EXPECT_EQ(small.Voices().size(), 1u) << "sources beyond the mixer's voices are left out";
}
