#pragma once
// The enemy's running steps: while its agent moves faster than a walk, a
// footfall every stepDelay seconds, louder the nearer the enemy is to the
// player and silent from maxHearDistance on, with a wave the player sees
// but nobody hears (it carries no trigger).
//
// On the enemy. Reads the step source's volume once, when it first starts,
// as the loudest a step will be. Owns nothing; `stepSounds` must hold at
// least one clip.
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class AudioSource;
}
class RipperAI;

class RunSteps : public engine::Component {
 public:
  engine::Ref<RipperAI> AI;
  // Played in turn.
  std::vector<engine::ClipRef> stepSounds;
  engine::Ref<engine::AudioSource> stepSource;
  float maxHearDistance = 5;
  float stepDelay = 0.2f;
  int32_t index = 0;
  // Loudness of the last running step, 0 to 1.
  float delta = 0;

  // Plays the next step sound at the loudness of the enemy's distance.
  void Step();

  void Start() override;
  void Update() override;

 private:
  float nextStepTime = 0;
  float maxVolume = 0;
};
