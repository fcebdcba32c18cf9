/*
 * Builds the clips that sources and the mixer share, either silent with a given length or from
 * samples whose count and rate set the length.
 */
#include "engine/audio/AudioClip.hpp"

#include "engine/core/Error.hpp"

namespace engine {

ClipRef AudioClip::Make(std::string name, float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = length > 0 ? length : 0;
  return clip;
}

ClipRef AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate) {
  if (sampleRate <= 0) throw InvalidOperation("An audio clip needs a positive sample rate.");
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // Computed before the move below takes the samples away: 22050 samples at rate 44100 give 0.5
  // seconds.
  clip->length = static_cast<float>(static_cast<double>(samples.size()) / sampleRate);
  clip->samples = std::move(samples);
  clip->sampleRate = sampleRate;
  return clip;
}

}  // namespace engine
