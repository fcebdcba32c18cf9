#pragma once
// A sound as content defines it: a name, a length in seconds and, when the
// sound is meant to be heard, its samples. Clips are shared and never change
// once made, so sources, records and the mixer hold them through ClipRef.
//
// A clip without samples is still a full clip for the audio model: sources
// play it for its length, loop it and stop at its end; the mixer has nothing
// to output for it.
//
// A synthesized clip knows its length at once and makes its samples on the
// first call of Samples(): sounds made in code cost nothing until they are
// heard, and a run without a sound device never makes them.
#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  // Seconds; never negative.
  float length = 0;
  // Samples a second; 0 for a silent clip.
  int sampleRate = 0;

  bool HasSamples() const { return sampleRate > 0 && sampleCount_ > 0; }
  std::size_t SampleCount() const { return sampleCount_; }
  // Mono samples in [-1, 1] at `sampleRate` per second; empty for a silent
  // clip. A synthesized clip makes them here the first time (once, whichever
  // thread asks first; the others wait).
  const std::vector<float>& Samples() const;
  // True once the samples exist (always, for a clip not synthesized).
  bool SamplesMade() const;
  // True when the samples exist; otherwise starts making them on a thread
  // of their own (once) and answers false, so that a long clip never holds
  // up the frame that first plays it. Where threads cannot be started they
  // are made at once.
  bool SamplesReady() const;

  // A silent clip of `length` seconds (negative lengths count as 0).
  static std::shared_ptr<const AudioClip> Make(std::string name, float length);
  // A clip that plays `samples`; its length follows from the rate. A rate of
  // 0 or less raises InvalidOperation.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                      int sampleRate);
  // A clip of `sampleCount` samples that `make` produces when first asked
  // for; a result of another length is cut or padded with silence to it.
  // A rate of 0 or less raises InvalidOperation.
  static std::shared_ptr<const AudioClip> Synthesized(std::string name, std::size_t sampleCount, int sampleRate,
                                                      std::function<std::vector<float>()> make);

 private:
  std::size_t sampleCount_ = 0;
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> make_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> made_{true};
  mutable std::once_flag started_;
  // Last, so that it goes first: a clip waits for its making to end.
  mutable std::future<void> making_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
