// The mixer's cost per device buffer (512 frames at 48 kHz, about 10.7 ms of
// sound) and the per-frame snapshot of a world's sources.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"

namespace {

constexpr int kOutputRate = 48000;
constexpr int kBufferFrames = 512;

// A world of looping speakers that share one clip of a second's sine tone. The states vector is
// kept between snapshots.
struct Scene {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  std::vector<engine::VoiceState> states;

  explicit Scene(int sources) {
    std::vector<float> tone(44100);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
    engine::ClipRef clip = engine::AudioClip::FromSamples("tone", std::move(tone), 44100);
    for (int i = 0; i < sources; ++i) {
      auto& s = world.CreateObject("speaker").AddComponent<engine::AudioSource>();
      s.clip = clip;
      s.loop = true;
      // Pitches run from 0.7 to 1.15. Even at 1.0 the 44100 Hz clip advances 0.91875 samples per
      // output frame at 48000 Hz.
      s.pitch = 0.7f + 0.05f * static_cast<float>(i % 10);  // every voice interpolates
      // Cycles through -1, -0.5, 0, 0.5 and 1, from one side to the other.
      s.panStereo = static_cast<float>(i % 5) / 2.0f - 1.0f;
      s.Play();
    }
    world.Step();
  }
  void Snapshot() { engine::SnapshotSources(world.GetSystem<engine::AudioSystem>(), states); }
};

// The snapshot is applied once, before the loop, so only Render is timed. Looping sources keep the
// voices sounding however many buffers are rendered.
void BM_MixBuffer(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  engine::AudioMixer mixer(kOutputRate);
  scene.Snapshot();
  mixer.Apply(scene.states, 0);
  // Two floats per frame, one for each stereo channel: 1024 in all.
  std::vector<float> out(2 * kBufferFrames);
  for (auto _ : state) {
    mixer.Render(out.data(), kBufferFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = static_cast<double>(mixer.PlayingVoices());
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(16)->Arg(64)->Arg(256);

// Here the snapshot and its hand-over to the mixer are timed and nothing is rendered, with 1/60 s
// passed as the time between updates.
void BM_SnapshotAndApply(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  engine::AudioMixer mixer(kOutputRate);
  for (auto _ : state) {
    scene.Snapshot();
    mixer.Apply(scene.states, 1.0 / 60);
    benchmark::DoNotOptimize(mixer.Voices().data());
  }
}
BENCHMARK(BM_SnapshotAndApply)->Arg(16)->Arg(64)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
