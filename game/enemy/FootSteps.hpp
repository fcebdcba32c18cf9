#pragma once
// The player's footsteps: steps that fall faster the further the joystick
// is pushed, each a sound and a noise wave 0.1 ahead of the player. Only a
// push beyond 0.4 is loud enough to hear: a gentle push creeps silently.
//
// The step clock runs at frame time x deflection, so with the joystick
// released no step falls. Volume() follows the deflection every frame (a
// sounding step gets quieter too); the doors read it.
//
// Beside the player's controller; the player and the level manager switch
// it off after a catch and during the fall into the exit, and on again on
// a respawn. Owns nothing; `steps` must hold at least one clip.
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace engine {
class AudioSource;
}
class PlayerMovement;

class FootSteps : public engine::Component {
 public:
  engine::Ref<PlayerMovement> player;
  // A step's volume at full loudness.
  float stepsVolume = 0.5f;
  engine::Ref<engine::AudioSource> source;
  // Played in turn.
  std::vector<engine::ClipRef> steps;
  // Step-clock seconds between steps (real seconds at full deflection).
  float stepSpeed = 0;
  float maxStepNoiseDistance = 3.5f;
  int32_t stepCounter = 0;

  // Loudness of the steps, 0 to 1.
  float Volume() const { return volume_; }

  void Update() override;

 private:
  float volume_ = 0;
  float movement = 0;
  float time = 0;
  float lastStep = 0;
  // Alternates, so the first step pans to +1.
  float stereoPan = -1;
  engine::Vec3 noizeInitPoint{0, 0, 0};
};
