#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"

namespace engine {
namespace {

constexpr double kQuarterPi = 0.78539816339744830962;

// Distance between two read positions; round the clip when it loops, so the
// end and the start of a loop are close.
double Distance(double a, double b, int length, bool loop) {
  double d = std::abs(a - b);
  if (!loop || length <= 0) return d;
  d = std::fmod(d, static_cast<double>(length));
  return std::min(d, length - d);
}

float SampleAt(const MixVoice& v, long long k) {
  const long long n = v.sampleCount;
  if (v.loop) {
    k %= n;
    if (k < 0) k += n;
  } else {
    k = std::clamp(k, 0LL, n - 1);
  }
  return v.samples[k];
}

float Interpolate(const MixVoice& v, double x) {
  const double base = std::floor(x);
  const auto i = static_cast<long long>(base);
  const float f = static_cast<float>(x - base);
  if (i >= 0 && i + 1 < v.sampleCount) {  // inside the clip: no wrapping or clamping
    const float a = v.samples[i];
    return a + (v.samples[i + 1] - a) * f;
  }
  const float a = SampleAt(v, i);
  if (f == 0) return a;
  return a + (SampleAt(v, i + 1) - a) * f;
}

// Moves the read position on by `delta` samples; false when a voice that does
// not loop ran off its end.
bool Move(MixVoice& v, double delta) {
  const double n = v.sampleCount;
  v.position += delta;
  if (delta > 0 && v.position >= n) {
    if (!v.loop) {
      v.position = n;
      return false;
    }
    v.position = std::fmod(v.position, n);
  } else if (delta < 0 && v.position <= 0) {
    if (!v.loop) {
      v.position = 0;
      return false;
    }
    v.position = std::fmod(v.position, n);
    if (v.position <= 0) v.position += n;
  }
  return true;
}

}  // namespace

void SnapshotSources(const AudioSystem& system, std::vector<VoiceState>& out) {
  out.clear();
  const float master = std::clamp(system.volume, 0.0f, 1.0f);
  for (const AudioSource* s : system.Sources()) {
    if (!s->isPlaying() || !s->clip || !s->clip->HasSamples()) continue;
    // A synthesized clip starts being made the first time it sounds, never
    // on the audio thread, which must not stall; it joins the mix once made,
    // at the place its source has reached by then.
    if (!s->clip->SamplesReady()) continue;
    VoiceState v;
    v.id = reinterpret_cast<std::uintptr_t>(s);
    v.clip = s->clip;
    v.time = s->time();
    v.pitch = s->EffectivePitch();
    const float group = std::clamp(system.GroupVolume(s->group), 0.0f, 1.0f);
    v.gain = s->mute ? 0.0f : s->EffectiveVolume() * master * group;
    v.pan = s->EffectivePan();
    v.loop = s->loop;
    v.held = s->IsHeldByListener();
    out.push_back(std::move(v));
  }
}

AudioMixer::AudioMixer(int outputRate, int maxVoices) : outputRate_(std::max(1, outputRate)) {
  // Both lists are sized once so Apply and Render never allocate.
  voices_.reserve(static_cast<std::size_t>(std::max(1, maxVoices)));
  spare_.reserve(voices_.capacity());
}

void AudioMixer::Apply(std::span<const VoiceState> states, double elapsed) {
  spare_.clear();
  for (const VoiceState& s : states) {
    if (spare_.size() == spare_.capacity()) break;
    if (!s.clip || !s.clip->HasSamples()) continue;
    const AudioClip& clip = *s.clip;
    MixVoice v;
    v.id = s.id;
    const std::vector<float>& samples = clip.Samples();
    v.samples = samples.data();
    v.sampleCount = static_cast<int>(samples.size());
    v.sampleRate = clip.sampleRate;
    v.pitch = s.pitch;
    // Equal power: left² + right² = gain². Both sides as sines so that a
    // hard pan leaves the other side exactly silent.
    const double pan = std::clamp(s.pan, -1.0f, 1.0f);
    v.left = v.targetLeft = s.gain * static_cast<float>(std::sin((1.0 - pan) * kQuarterPi));
    v.right = v.targetRight = s.gain * static_cast<float>(std::sin((1.0 + pan) * kQuarterPi));
    v.loop = s.loop;
    v.held = s.held;
    const double rate = clip.sampleRate;
    v.modelPosition = std::clamp(s.time * rate, 0.0, static_cast<double>(v.sampleCount));
    v.position = v.modelPosition;

    auto old = std::find_if(voices_.begin(), voices_.end(), [&](const MixVoice& o) {
      return o.id == v.id && o.samples == v.samples && o.sampleCount == v.sampleCount;
    });
    if (old != voices_.end()) {
      // The model advanced in this frame at the pitch and hold it had at the
      // previous snapshot.
      const double expected = old->modelPosition + (old->held ? 0.0 : old->pitch * elapsed * rate);
      const bool jumped = Distance(v.modelPosition, expected, v.sampleCount, v.loop) > kJumpTolerance * rate;
      const bool drifted = Distance(v.modelPosition, old->position, v.sampleCount, v.loop) > kDriftTolerance * rate;
      if (!jumped && !drifted) {
        v.position = old->position;
        v.finished = old->finished;
      }
      v.left = old->left;
      v.right = old->right;
      if (v.left != v.targetLeft || v.right != v.targetRight) {
        v.rampFrames = std::max(1, static_cast<int>(kGainRamp * outputRate_));
      }
    }
    spare_.push_back(v);
  }
  voices_.swap(spare_);
}

void AudioMixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
  for (MixVoice& v : voices_) {
    if (!v.held && !v.finished) MixInto(v, out, frames);
  }
  for (std::size_t i = 0, n = 2 * static_cast<std::size_t>(frames); i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int AudioMixer::PlayingVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const MixVoice& v) { return !v.held && !v.finished; }));
}

namespace {

// Frames, from the voice's position on, whose two interpolated samples both
// lie inside the clip, so they need no wrapping or clamping. The margin
// keeps rounding in the summed positions from reading past either end.
int InsideRun(const MixVoice& v, double step, int limit) {
  const double n = v.sampleCount;
  const double p = v.position;
  double count = 0;
  if (step > 0) {
    if (p >= n - 1) return 0;
    count = std::ceil((n - 1 - p) / step - 1e-3);
  } else {
    if (p < 1 || p >= n) return 0;
    count = std::floor((p - 1) / -step - 1e-3) + 1;
  }
  return static_cast<int>(std::clamp(count, 0.0, static_cast<double>(limit)));
}

}  // namespace

void AudioMixer::MixInto(MixVoice& v, float* out, int frames) const {
  const double step = static_cast<double>(v.pitch) * v.sampleRate / outputRate_;
  if (step == 0) return;  // a stopped tape: no sound, no movement
  if (v.rampFrames == 0 && v.left == 0 && v.right == 0) {
    v.finished = !Move(v, step * frames);
    return;
  }
  // Backwards, the sample under the read head is the one just before it, so
  // a clip played from its end starts with its last sample and ends with its
  // first, the mirror of forwards.
  const double offset = step > 0 ? 0.0 : -1.0;
  int i = 0;
  while (i < frames) {
    const int run = v.rampFrames == 0 ? InsideRun(v, step, frames - i) : 0;
    if (run > 0) {
      const float* samples = v.samples;
      const float left = v.left, right = v.right;
      double x = v.position + offset;
      for (int end = i + run; i < end; ++i) {
        const auto k = static_cast<int>(x);  // x >= 0: truncation is floor
        const float f = static_cast<float>(x - k);
        const float a = samples[k];
        const float s = a + (samples[k + 1] - a) * f;
        out[2 * i] += s * left;
        out[2 * i + 1] += s * right;
        if (i + 1 < end) x += step;
      }
      // The last step of a run may cross an end, which Move handles.
      v.position = x - offset;
    } else {
      if (v.rampFrames > 0) {
        v.left += (v.targetLeft - v.left) / static_cast<float>(v.rampFrames);
        v.right += (v.targetRight - v.right) / static_cast<float>(v.rampFrames);
        if (--v.rampFrames == 0) {
          v.left = v.targetLeft;
          v.right = v.targetRight;
        }
      }
      const float s = Interpolate(v, v.position + offset);
      out[2 * i] += s * v.left;
      out[2 * i + 1] += s * v.right;
      ++i;
    }
    if (!Move(v, step)) {
      v.finished = true;
      return;
    }
  }
}

}  // namespace engine
