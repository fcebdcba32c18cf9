#pragma once
// The mixer: turns the audio model's playing sources into interleaved stereo
// float frames. It knows nothing of devices or threads, so it runs the same
// inside a sound card's callback and in a test that mixes into a buffer.
//
// The model stays the authority. Once a frame the owner hands the mixer a
// snapshot of the sources (SnapshotSources, then Apply); between snapshots
// the mixer advances its own read positions as it renders. On a snapshot a
// voice keeps its own position while the model moves as predicted, so steady
// playback has no clicks, and takes the model's position when the model
// jumped (Play() from the start, SetTime) or the two drifted apart.
//
// Promises:
// - Each playing source with samples becomes one voice: its clip resampled at
//   the source's pitch with linear interpolation (negative pitch reads
//   backwards, pitch 0 is silent), scaled by its volume × its group's
//   volume × the master volume and panned with equal power (centre: both
//   sides √½; -1: left only).
//   A looping voice wraps round, others end at the clip's end.
// - Sources held by the listener pause neither sound nor advance; muted
//   sources advance silently.
// - A voice's volume or pan change glides over a few milliseconds; a new
//   voice starts at its gain at once.
// - Render() overwrites its buffer and clamps the sum to [-1, 1]. Neither
//   Render() nor Apply() allocates or touches engine objects: voices point
//   into clip samples that the snapshot's owner keeps alive until the next
//   Apply().
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

class AudioSystem;

// A playing source as the model has it this frame.
struct VoiceState {
  std::uint64_t id = 0;  // stands for the source; equal ids are the same voice
  ClipRef clip;          // keeps the samples alive while the mixer reads them
  double time = 0;       // seconds into the clip
  float pitch = 1;
  float gain = 1;        // source volume × group volume × master volume; 0 when muted
  float pan = 0;
  bool loop = false;
  bool held = false;     // by the listener pause
};

// Fills `out` (cleared first) with the playing sources of `system` that have
// samples, clamped as the sources clamp them. A synthesized clip's samples
// are started here the first time it plays; its source joins once they are
// made.
void SnapshotSources(const AudioSystem& system, std::vector<VoiceState>& out);

// A voice as the mixer renders it; positions are in clip samples.
struct MixVoice {
  std::uint64_t id = 0;
  const float* samples = nullptr;
  int sampleCount = 0;
  int sampleRate = 0;
  double position = 0;       // the mixer's read position
  double modelPosition = 0;  // where the model was at the last snapshot
  float pitch = 1;
  // Per-side gains: volume with the equal-power pan. A change from the last
  // snapshot glides over kGainRamp so that fades and mutes do not click.
  float left = 0, right = 0;              // as last rendered
  float targetLeft = 0, targetRight = 0;  // from the snapshot
  int rampFrames = 0;                     // left until the target is reached
  bool loop = false;
  bool held = false;
  bool finished = false;     // a voice that does not loop reached its end
};

class AudioMixer {
 public:
  static constexpr int kDefaultMaxVoices = 256;
  // A model that moved this far from where its last snapshot predicted has
  // jumped; the voice restarts at the model's position.
  static constexpr double kJumpTolerance = 0.005;
  // Mixer and model may differ by a device buffer and a frame; beyond this
  // (a stall, a device whose clock runs apart) the voice re-aligns.
  static constexpr double kDriftTolerance = 0.1;
  // Seconds over which a voice's gain follows a new snapshot.
  static constexpr double kGainRamp = 0.005;

  explicit AudioMixer(int outputRate, int maxVoices = kDefaultMaxVoices);

  int OutputRate() const { return outputRate_; }
  int MaxVoices() const { return static_cast<int>(voices_.capacity()); }

  // Takes the model's state. `elapsed` is the real time the model advanced
  // by since the previous Apply. Voices whose id is missing from `states`
  // end; states beyond MaxVoices() are left out. The clips of `states` must
  // outlive the next Apply().
  void Apply(std::span<const VoiceState> states, double elapsed);

  // Writes `frames` stereo frames (2 × frames floats, left first) and moves
  // the voices on.
  void Render(float* out, int frames);

  std::span<const MixVoice> Voices() const { return voices_; }
  // Voices that sound or run silently: not held, not finished.
  int PlayingVoices() const;

 private:
  void MixInto(MixVoice& voice, float* out, int frames) const;

  int outputRate_;
  std::vector<MixVoice> voices_;
  std::vector<MixVoice> spare_;  // Apply builds here, then swaps
};

}  // namespace engine
