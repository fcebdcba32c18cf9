#pragma once
// A sound as content defines it: a name, a length in seconds and, when the
// sound is meant to be heard, its samples. Clips are shared and never change
// once made, so sources, records and the mixer hold them through ClipRef.
//
// A clip without samples is still a full clip for the audio model: sources
// play it for its length, loop it and stop at its end; the mixer has nothing
// to output for it.
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  // Seconds; never negative.
  float length = 0;
  // Mono samples in [-1, 1] at `sampleRate` per second; empty for a silent
  // clip (sampleRate is then 0).
  std::vector<float> samples;
  int sampleRate = 0;

  bool HasSamples() const { return sampleRate > 0 && !samples.empty(); }

  // A silent clip of `length` seconds (negative lengths count as 0).
  static std::shared_ptr<const AudioClip> Make(std::string name, float length);
  // A clip that plays `samples`; its length follows from the rate. A rate of
  // 0 or less raises InvalidOperation.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                      int sampleRate);
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
