#include "engine/audio/AudioSystem.hpp"

#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"

namespace engine {

void AudioSystem::FrameBegin() {
  const double real = world().clock().unscaledDeltaTime;
  // Advancing a source changes only that source, so the order is free; one
  // that has stopped leaves the list.
  std::size_t kept = 0;
  for (AudioSource* s : started_) {
    s->Advance(real);
    if (s->playing_) {
      started_[kept++] = s;
    } else {
      s->started_ = false;
    }
  }
  started_.resize(kept);
}

void AudioSystem::Started(AudioSource& source) {
  if (source.started_) return;
  source.started_ = true;
  started_.push_back(&source);
}

void AudioSystem::Add(AudioSource& source) {
  // A repeated Add is ignored, since a source listed twice would advance twice per frame.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
  if (source.started_) {
    started_.erase(std::remove(started_.begin(), started_.end(), &source), started_.end());
    source.started_ = false;
  }
}

}  // namespace engine
