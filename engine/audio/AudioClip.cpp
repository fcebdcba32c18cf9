/*
 * Creates audio clips that have only a length, carry ready samples, or hold a recipe that makes
 * the samples on first need. Samples() runs the recipe once and blocks until it is done, while
 * SamplesReady() starts the same work in the background and can be polled. Both meet in one
 * once-flag, so the recipe's result is stored a single time however many threads ask.
 */
#include "engine/audio/AudioClip.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Log.hpp"

#include <system_error>

namespace engine {

ClipRef AudioClip::Make(std::string name, float length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // Negative lengths and NaN both fail the comparison and become 0.
  clip->length = length > 0 ? length : 0;
  return clip;
}

ClipRef AudioClip::FromSamples(std::string name, std::vector<float> samples, int sampleRate) {
  if (sampleRate <= 0) throw InvalidOperation("An audio clip needs a positive sample rate.");
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = static_cast<float>(static_cast<double>(samples.size()) / sampleRate);
  clip->sampleCount_ = samples.size();
  clip->samples_ = std::move(samples);
  clip->sampleRate = sampleRate;
  return clip;
}

ClipRef AudioClip::Synthesized(std::string name, std::size_t sampleCount, int sampleRate,
                               std::function<std::vector<float>()> make) {
  if (sampleRate <= 0) throw InvalidOperation("An audio clip needs a positive sample rate.");
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // The same length as the made samples would give.
  clip->length = static_cast<float>(static_cast<double>(sampleCount) / sampleRate);
  clip->sampleCount_ = sampleCount;
  clip->sampleRate = sampleRate;
  clip->make_ = std::move(make);
  clip->made_ = !clip->make_;
  return clip;
}

const std::vector<float>& AudioClip::Samples() const {
  if (!made_.load(std::memory_order_acquire)) {
    // Latecomers wait here until the samples are stored. If the recipe throws, the flag stays open
    // and the next call tries again.
    std::call_once(once_, [this] {
      std::vector<float> made = make_();
      if (made.size() != sampleCount_) {
        // The length was promised before: keep it, and say the recipe broke it.
        Log::Error("Audio: the clip \"" + name + "\" made " + std::to_string(made.size()) + " samples, not " +
                   std::to_string(sampleCount_));
        made.resize(sampleCount_, 0.0f);
      }
      samples_ = std::move(made);
      make_ = nullptr;
      // Set last, with release order, so a thread that sees true also sees the finished samples.
      made_.store(true, std::memory_order_release);
    });
  }
  return samples_;
}

bool AudioClip::SamplesMade() const { return made_.load(std::memory_order_acquire); }

bool AudioClip::SamplesReady() const {
  if (SamplesMade()) return true;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  Samples();
  return true;
#else
  std::call_once(started_, [this] {
    try {
      // The future is kept because dropping it would block right here until the work ended.
      making_ = std::async(std::launch::async, [this] { Samples(); });
    } catch (const std::system_error&) {
      Samples();  // no thread to be had: here and now
    }
  });
  return SamplesMade();
#endif
}

}  // namespace engine
