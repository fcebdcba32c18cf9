#pragma once
// The audio model of a world: the list of sources that are enabled and
// active, advanced in step 1 of every frame (after the clock) by the frame's
// real, unscaled time. The mixer reads Sources() and `volume` each frame; it
// never changes a source's state, so a run with no device plays the same.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/WorldSystem.hpp"

namespace engine {

class AudioSource;

// The two faders a player sets apart: music (beds, drones, the pause
// phrase) and everything else.
enum class AudioGroup { Effects, Music };
inline constexpr std::size_t kAudioGroupCount = 2;

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world) : WorldSystem(world) {}

  // Master volume in [0, 1], applied by the mixer over every source.
  float volume = 1;
  // Each group's volume in [0, 1], applied by the mixer over its sources
  // and under the master volume.
  std::array<float, kAudioGroupCount> groupVolume{1, 1};
  float GroupVolume(AudioGroup group) const { return groupVolume[static_cast<std::size_t>(group)]; }
  void SetGroupVolume(AudioGroup group, float v) { groupVolume[static_cast<std::size_t>(group)] = v; }

  // Enabled, active sources in the order they were enabled.
  const std::vector<AudioSource*>& Sources() const { return sources_; }

  void FrameBegin() override;

 private:
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  // A source that starts playing; only these are advanced, since a big maze
  // holds thousands of sources of which a few sound at a time.
  void Started(AudioSource& source);

  std::vector<AudioSource*> sources_;
  std::vector<AudioSource*> started_;

  friend class AudioSource;
};

}  // namespace engine
