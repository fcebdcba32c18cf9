#pragma once
// The ears of the scene (a component, usually on the camera) and the
// program-wide listener pause. Pausing the listener holds every source that
// does not ignore the pause where it is, without stopping it; see
// AudioSource for what that means for isPlaying().
//
// The pause is process-wide, like the listener it stands for: it is not reset
// when a world or a scene goes, so whoever pauses must unpause.
#include "engine/core/Component.hpp"

namespace engine {

class AudioListener : public Component {
 public:
  static void SetPause(bool paused);
  static bool IsPaused();
};

}  // namespace engine
