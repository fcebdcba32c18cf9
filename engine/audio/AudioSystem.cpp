/*
 * Advances the registered sources in list order; sources add and remove themselves through
 * OnEnable and OnDisable.
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"

namespace engine {

void AudioSystem::FrameBegin() {
  const double real = world().clock().unscaledDeltaTime;
  for (AudioSource* s : sources_) s->Advance(real);
}

void AudioSystem::Add(AudioSource& source) {
  // A repeated Add is ignored, since a source listed twice would advance twice per frame.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

}  // namespace engine
