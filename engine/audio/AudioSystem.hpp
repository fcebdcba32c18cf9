#pragma once
// The audio model of a world: the list of sources that are enabled and
// active, advanced in step 1 of every frame (after the clock) by the frame's
// real, unscaled time. The mixer reads Sources() and `volume` each frame; it
// never changes a source's state, so a run with no device plays the same.
#include <vector>

#include "engine/core/WorldSystem.hpp"

namespace engine {

class AudioSource;

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world) : WorldSystem(world) {}

  // Master volume in [0, 1], applied by the mixer over every source.
  float volume = 1;

  // Enabled, active sources in the order they were enabled.
  const std::vector<AudioSource*>& Sources() const { return sources_; }

  void FrameBegin() override;

 private:
  void Add(AudioSource& source);
  void Remove(AudioSource& source);

  std::vector<AudioSource*> sources_;

  friend class AudioSource;
};

}  // namespace engine
